#pragma once

#include "notification_scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

// Keeps the pending reminders in the running process and shows each at its instant on the
// desktop's notification server (org.freedesktop.Notifications on the session bus). The timer
// never sleeps longer than maxSleep and compares with the clock on every wake, so a suspend or a
// change of the wall clock delays a reminder by at most maxSleep; one missed meanwhile is shown
// as soon as it is noticed. When no server answers, the fallback shows it (the tray); failing
// that it is logged. Reminders that share an id are all kept: ids are hashes of event ids and
// may collide, and every run starts by cancelling all anyway.
class LinuxNotificationScheduler : public QObject, public NotificationScheduler
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Shows a reminder some other way; false when it could not.
    using Fallback = std::function<bool(const QString& text)>;
    // Hands a due reminder to the desktop; the default posts it over D-Bus.
    using Deliver = std::function<void(const QString& text)>;

    struct Options
    {
        Clock clock; // the system clock when empty
        std::chrono::milliseconds maxSleep{30000};
        Deliver deliver; // D-Bus when empty
    };

    LinuxNotificationScheduler();
    explicit LinuxNotificationScheduler(Options options, QObject* parent = nullptr);

    // The scheduler the application's notification service uses.
    static const std::shared_ptr<LinuxNotificationScheduler>& desktop();

    void setFallback(Fallback fallback);

    void initialise(Done done) override;
    void cancelAll(Done done) override;
    void schedule(int id, const QString& text, const QDateTime& fireAt, Done done) override;

    int pendingCount() const { return int(m_pending.size()); }

signals:
    // A reminder fell due and was handed on.
    void fired(int id, const QString& text);

private:
    struct Reminder
    {
        int id = 0;
        QString text;
    };

    void fireDue();
    void armTimer();
    void postToDesktop(const QString& text);
    void showWithoutServer(const QString& text, const QString& reason);

    Options m_options;
    Fallback m_fallback;
    // By fire instant in ms since the epoch, so no change of zone or clock spec can move one.
    std::multimap<qint64, Reminder> m_pending;
    QTimer m_timer;
};
