/*
 * Opens the window at its stored place, fitted to the screen it falls on, and writes the place
 * back to the settings box once the window has been still for kSaveDelayMs. place computes the
 * geometry and then subscribes to moves, resizes and state changes. Each change restarts a
 * single-shot timer whose timeout calls save. m_normalGeometry holds the last geometry seen in the
 * normal state, so a maximised window still stores the place it returns to.
 */
#include "window_placement_keeper.h"

#include "boxstore/box.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

QRect fittedGeometry(const std::optional<QRect>& wanted, const QRect& available,
                     const QSize& preferred, const QMargins& frame)
{
    const QRect room = available.marginsRemoved(frame);
    // The size is bounded to the room before the position is clamped, so the clamp bounds below
    // are never inverted: a 2000 px wide window in 1920 px of room becomes 1920 wide.
    const QSize size = (wanted ? wanted->size() : preferred).boundedTo(room.size());
    QRect placed(QPoint(), size);
    if (!wanted) {
        placed.moveCenter(room.center());
        return placed;
    }
    // QRect::right() is left + width - 1, hence the + 1. With room 0..1919, width 800 and wanted x
    // 1500, the upper bound is 1919 - 800 + 1 = 1120, so x becomes 1120.
    placed.moveTopLeft(
        QPoint(std::clamp(wanted->x(), room.left(), room.right() - size.width() + 1),
               std::clamp(wanted->y(), room.top(), room.bottom() - size.height() + 1)));
    return placed;
}

WindowPlacementKeeper::WindowPlacementKeeper(QWindow& window, box::Box& settings, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_settings(settings)
    , m_stored(window_placement::fromStoredValue(settings.get(window_placement::storageKey())))
{
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, &WindowPlacementKeeper::save);
}

WindowPlacementKeeper::~WindowPlacementKeeper()
{
    // A change still waiting is written now; the box completes it before it closes.
    if (m_saveTimer.isActive())
        save();
}

void WindowPlacementKeeper::place()
{
    const std::optional<QRect> wanted = m_stored ? std::optional(m_stored->geometry) : std::nullopt;
    // If the stored centre lies on no screen now, screenAt gives null and the window's current
    // screen is used.
    QScreen* screen = wanted ? QGuiApplication::screenAt(wanted->center()) : nullptr;
    if (!screen)
        screen = m_window.screen();
    if (screen)
        m_window.setScreen(screen);
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), m_window.size());
    // Where the platform knows the frame before the window is shown, its margins count too.
    m_window.create();
    const QMargins known = m_window.frameMargins();
    // Each side takes the larger value, so the title-bar allowance applies even while the platform
    // still reports zero margins.
    const QMargins frame(std::max(known.left(), kFrameAllowance.left()),
                         std::max(known.top(), kFrameAllowance.top()),
                         std::max(known.right(), kFrameAllowance.right()),
                         std::max(known.bottom(), kFrameAllowance.bottom()));
    m_normalGeometry = fittedGeometry(wanted, available, m_window.size(), frame);
    // A small screen must not be held to the window's usual least size.
    m_window.setMinimumSize(m_window.minimumSize().boundedTo(m_normalGeometry.size()));
    m_window.setGeometry(m_normalGeometry);

    for (auto changed :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(&m_window, changed, this, &WindowPlacementKeeper::followChange);
    connect(&m_window, &QWindow::windowStateChanged, this, &WindowPlacementKeeper::followChange);
}

void WindowPlacementKeeper::show()
{
    place();
    if (m_stored && m_stored->maximized)
        m_window.showMaximized();
    else
        m_window.show();
}

void WindowPlacementKeeper::followChange()
{
    // Only the normal state's geometry is kept, so maximising or minimising never overwrites the
    // place to restore.
    if (m_window.windowState() == Qt::WindowNoState)
        m_normalGeometry = m_window.geometry();
    // start() restarts a running timer, so a drag is saved once, one second after its last step.
    m_saveTimer.start();
}

void WindowPlacementKeeper::save()
{
    // save is also called from the destructor while the timer is pending.
    m_saveTimer.stop();
    const WindowPlacement now{m_normalGeometry, m_window.windowState() == Qt::WindowMaximized};
    // An empty geometry or an unchanged placement writes nothing. m_stored is set before put
    // completes, so a failed write is not tried again until the placement changes.
    if (now.geometry.isEmpty() || now == m_stored)
        return;
    m_stored = now;
    m_settings.put(window_placement::storageKey(), window_placement::toStoredValue(now),
                   [](const QString& error) {
                       // The window opens at its old place next time.
                       if (!error.isEmpty())
                           qWarning().noquote() << "Saving the window's place failed:" << error;
                   });
}
