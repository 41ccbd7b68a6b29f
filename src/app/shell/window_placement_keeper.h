#pragma once

#include "models/window_placement.h"

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <optional>

class QWindow;
namespace box {
class Box;
}

// The area a window opens in: `wanted` (or `preferred` centred, without one) made to fit inside
// `available` with room for the frame, keeping as much of the wanted place and size as fits.
QRect fittedGeometry(const std::optional<QRect>& wanted, const QRect& available,
                     const QSize& preferred, const QMargins& frame);

// Opens the main window inside the available area of its screen, where and as large as it was
// last as far as that fits, and remembers its place in the settings box a moment after it
// stops changing.
class WindowPlacementKeeper : public QObject
{
    Q_OBJECT
public:
    // The window's size as built is the size it opens with the first time.
    WindowPlacementKeeper(QWindow& window, box::Box& settings, QObject* parent = nullptr);
    ~WindowPlacementKeeper() override;

    // Places the window without showing it, for a start with the window hidden.
    void place();
    // Places the window and shows it, maximised if it was.
    void show();

    // Room kept for the title bar that the desktop adds above the window.
    static constexpr QMargins kFrameAllowance{0, 32, 0, 0};
    static constexpr int kSaveDelayMs = 1000;

private:
    void followChange();
    void save();

    QWindow& m_window;
    box::Box& m_settings;
    std::optional<WindowPlacement> m_stored;
    QRect m_normalGeometry;
    QTimer m_saveTimer;
};
