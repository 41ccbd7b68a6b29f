// Schedules one reminder a few seconds ahead through the notification service and the desktop
// scheduler, prints its text, and exits once it has been handed to the desktop.
// Exit codes: 0 shown by the notification server, 3 shown by the fallback, 1 anything else.

#include "services/notifications/linux_notification_scheduler.h"
#include "services/notifications/notification_service.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kFireInMs = 2500;
    // After the reminder fires, time for the server's answer (or its absence) to arrive.
    constexpr int kSettleMs = 1500;

    auto scheduler = std::make_shared<LinuxNotificationScheduler>();
    bool fellBack = false;
    scheduler->setFallback([&](const QString&) { return fellBack = true; });
    NotificationService service(scheduler, [] { return QDateTime::currentDateTime(); });

    PlanEvent::Init init;
    init.title = QStringLiteral("端到端 提醒");
    init.isImportant = true;
    init.isUrgent = true;
    init.startTime = QDateTime::currentDateTime().addMSecs(30 * 60 * 1000 + kFireInMs);
    const QList<PlanEvent> events{PlanEvent(init)};
    const ReminderSettingsState settings = ReminderSettingsState::defaults();

    int exitCode = 1;
    QObject::connect(scheduler.get(), &LinuxNotificationScheduler::fired, &app,
                     [&](int, const QString& text) {
                         QTextStream(stdout) << text << Qt::endl;
                         QTimer::singleShot(kSettleMs, &app, [&] {
                             exitCode = fellBack ? 3 : 0;
                             app.quit();
                         });
                     });
    service.initialize();
    service.rescheduleAll(events, settings, [](const QString& error) {
        if (!error.isEmpty())
            QCoreApplication::exit(1);
    });
    QTimer::singleShot(kFireInMs + 10000, &app, [] {
        std::fputs("the reminder did not fire\n", stderr);
        QCoreApplication::exit(1);
    });
    const int loopResult = app.exec();
    return loopResult != 0 ? loopResult : exitCode;
}
