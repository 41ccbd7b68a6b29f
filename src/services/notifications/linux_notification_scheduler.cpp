/*
 * Holds reminders in the process. schedule files each one in a multimap ordered by instant and
 * rearms one single-shot timer for the earliest, capped at maxSleep. On timeout, fireDue takes out
 * every reminder whose instant has passed by the injected clock, hands each to the deliver hook,
 * emits fired, then rearms. The default deliver hook posts over the session bus without blocking.
 * A missing bus or an error reply goes to showWithoutServer, which tries the fallback and
 * otherwise logs.
 */
#include "linux_notification_scheduler.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QVariantMap>

#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// A server that does not answer within this is treated as absent.
constexpr int kNotifyTimeoutMs = 5000;

} // namespace

LinuxNotificationScheduler::LinuxNotificationScheduler()
    : LinuxNotificationScheduler(Options{})
{}

LinuxNotificationScheduler::LinuxNotificationScheduler(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // Empty hooks are filled here, so the rest of the class calls clock and deliver without
    // checking them.
    if (!m_options.clock)
        m_options.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_options.deliver)
        m_options.deliver = [this](const QString& text) { postToDesktop(text); };
    // Single-shot: armTimer restarts it after every schedule and every wake, each time for the
    // current earliest reminder.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LinuxNotificationScheduler::fireDue);
}

// A function-local static, so the one shared scheduler is made on the first call and kept for the
// rest of the run.
const std::shared_ptr<LinuxNotificationScheduler>& LinuxNotificationScheduler::desktop()
{
    static const std::shared_ptr<LinuxNotificationScheduler> scheduler =
        std::make_shared<LinuxNotificationScheduler>();
    return scheduler;
}

void LinuxNotificationScheduler::setFallback(Fallback fallback)
{
    m_fallback = std::move(fallback);
}

void LinuxNotificationScheduler::initialise(Done done)
{
    // Nothing to set up: the session bus is looked up when a reminder is shown, so a
    // notification server started after Orvelle is still used.
    done(QString());
}

void LinuxNotificationScheduler::cancelAll(Done done)
{
    // Drops every reminder, including those that share an id, and silences the timer; the next
    // schedule rearms it.
    m_pending.clear();
    m_timer.stop();
    done(QString());
}

void LinuxNotificationScheduler::schedule(int id, const QString& text, const QDateTime& fireAt,
                                          Done done)
{
    // An invalid date-time cannot be keyed in milliseconds, so the call fails through done and
    // nothing is stored.
    if (!fireAt.isValid()) {
        done(QStringLiteral("Cannot schedule reminder %1: invalid date-time").arg(id));
        return;
    }
    // A multimap, so reminders with the same instant or the same id all stay pending; begin() is
    // always the earliest.
    m_pending.emplace(fireAt.toMSecsSinceEpoch(), Reminder{id, text});
    armTimer();
    done(QString());
}

void LinuxNotificationScheduler::fireDue()
{
    const qint64 now = m_options.clock().toMSecsSinceEpoch();
    // Taken out first: delivering may schedule or cancel.
    QList<Reminder> due;
    // The map is ordered by instant, so the loop stops at the first reminder still in the future;
    // everything at or before now, however late, goes out in this wake.
    while (!m_pending.empty() && m_pending.begin()->first <= now)
        due.append(m_pending.extract(m_pending.begin()).mapped());
    for (const Reminder& reminder : due) {
        m_options.deliver(reminder.text);
        emit fired(reminder.id, reminder.text);
    }
    armTimer();
}

void LinuxNotificationScheduler::armTimer()
{
    if (m_pending.empty()) {
        m_timer.stop();
        return;
    }
    // Example: with the next reminder due in 90 s and maxSleep 30 s, the timer sleeps 30 s and
    // checks again. An overdue reminder gives a negative gap, clamped to 0, so it fires on the
    // next pass of the event loop.
    const qint64 untilNext = m_pending.begin()->first - m_options.clock().toMSecsSinceEpoch();
    const qint64 sleep = std::clamp<qint64>(untilNext, 0, m_options.maxSleep.count());
    m_timer.start(std::chrono::milliseconds(sleep));
}

void LinuxNotificationScheduler::postToDesktop(const QString& text)
{
    // Looked up at each delivery. When the bus is not connected, the reminder goes straight to the
    // fallback with the bus's last error as the reason.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        showWithoutServer(text, bus.lastError().message());
        return;
    }
    // Notify takes, in order: application name, replaces-id 0 for a new notification, icon,
    // summary, body, actions, hints, and expiry -1 for the server's default.
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("orvelle")}};
    // The reminder text is the summary; it says everything, so the body stays empty.
    call << QStringLiteral("Orvelle") << uint(0) << QStringLiteral("orvelle") << text << QString()
         << QStringList() << hints << int(-1);
    // Asynchronous, so a slow server never blocks the event loop. The watcher is parented to the
    // scheduler and deleted with deleteLater once its answer arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kNotifyTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, text](QDBusPendingCallWatcher* w) {
                // Only an error reply or a timeout leads to the fallback; the notification id
                // returned on success is not used.
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError())
                    showWithoutServer(text, reply.error().message());
                w->deleteLater();
            });
}

void LinuxNotificationScheduler::showWithoutServer(const QString& text, const QString& reason)
{
    // A fallback that returns true ends it here; no fallback, or a false answer, leaves a warning
    // in the log.
    if (m_fallback && m_fallback(text))
        return;
    qWarning().noquote() << QStringLiteral("Reminder not shown (%1): %2").arg(reason, text);
}
