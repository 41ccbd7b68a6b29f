/*
 * Puts the app in the system tray with a menu, and turns closing the window into hiding it, so the
 * run goes on for reminders. It also lends the tray's balloon messages to the notification
 * scheduler as a fallback. The fallback is registered even when there is no tray; showReminder
 * then returns false. The destructor withdraws the fallback, so the scheduler never calls into a
 * destroyed controller.
 */
#include "tray_controller.h"

#include "services/notifications/linux_notification_scheduler.h"
#include "window_raising.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>

namespace {

const QString kTitle = QStringLiteral("Orvelle");
constexpr int kMessageMs = 5000;

// The installed icon, or a plain mark in the brand colour when the theme has none.
QIcon trayIcon()
{
    const QIcon themed = QIcon::fromTheme(QStringLiteral("orvelle"));
    if (!themed.isNull())
        return themed;
    // Fallback mark: a 56-pixel rounded square with a 4-pixel margin and radius 14, with a white
    // 24-pixel dot centred at (32, 32).
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x4F, 0x46, 0xE5));
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(20, 20, 24, 24));
    return QIcon(pixmap);
}

} // namespace

TrayController::TrayController(QQuickWindow* window, LinuxNotificationScheduler& scheduler,
                               QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_scheduler(scheduler)
{
    // Registered before the tray check, so the scheduler gets an answer even on a desktop without
    // a tray.
    m_scheduler.setFallback([this](const QString& text) { return showReminder(text); });
    // Without a tray there is no menu, no close filter, and closing the last window still quits.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;

    m_menu.addAction(QStringLiteral("显示"), this, [this] { bringForward(m_window); });
    m_menu.addAction(QStringLiteral("快速添加"), this,
                     [this] { bringForwardForQuickAdd(m_window); });
    m_menu.addAction(QStringLiteral("退出"), qApp, &QCoreApplication::quit);
    m_tray = std::make_unique<QSystemTrayIcon>(trayIcon());
    m_tray->setToolTip(kTitle);
    m_tray->setContextMenu(&m_menu);
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only a left click or a double-click shows the window; the context click opens
                // the menu instead.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    bringForward(m_window);
            });
    m_tray->show();
    // The window only hides from now on; "退出" ends the run.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    m_window->installEventFilter(this);
}

TrayController::~TrayController()
{
    // Clears the fallback, because the lambda captures `this`.
    m_scheduler.setFallback({});
}

bool TrayController::showReminder(const QString& text)
{
    // Returning false tells the scheduler that this message was not shown.
    if (!m_tray || !m_tray->isVisible() || !QSystemTrayIcon::supportsMessages())
        return false;
    m_tray->showMessage(kTitle, text, QSystemTrayIcon::Information, kMessageMs);
    return true;
}

bool TrayController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // Checked on every close, because the tray can disappear after start-up.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // The tray went away: closing quits again, as without one.
        QGuiApplication::setQuitOnLastWindowClosed(true);
        return QObject::eventFilter(watched, event);
    }
    // Ignoring the close event and returning true keeps the window alive and stops the close from
    // reaching it.
    event->ignore();
    m_window->hide();
    // The notice that the app is still running appears only on the first close handled by this
    // controller.
    if (!m_toldAboutTray) {
        m_toldAboutTray = true;
        m_tray->showMessage(kTitle, QStringLiteral("Orvelle 仍在后台运行，提醒会照常弹出。"),
                            QSystemTrayIcon::Information, kMessageMs);
    }
    return true;
}
