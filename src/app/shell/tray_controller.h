#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class QQuickWindow;
class LinuxNotificationScheduler;

// Keeps Orvelle running in the system tray when its window is closed, so reminders still fire;
// without a tray, closing the window quits as usual. While it lives it also shows reminders
// that no notification server took.
class TrayController : public QObject
{
    Q_OBJECT
public:
    TrayController(QQuickWindow* window, LinuxNotificationScheduler& scheduler,
                   QObject* parent = nullptr);
    ~TrayController() override;

    // Shows a reminder as a tray message; false when there is no tray to show it.
    bool showReminder(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow* m_window;
    LinuxNotificationScheduler& m_scheduler;
    QMenu m_menu;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    bool m_toldAboutTray = false;
};
