#pragma once

#include "boxstore/value.h"

#include <QRect>
#include <QString>

#include <optional>

// Where the main window was last: its area without the frame, in device-independent pixels,
// and whether it was maximised (the area is then the one it returns to).
struct WindowPlacement
{
    QRect geometry;
    bool maximized = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

namespace window_placement {

// The key in the settings box.
QString storageKey();

// The stored form: {"x", "y", "width", "height" → integer, "maximized" → boolean}.
box::Value toStoredValue(const WindowPlacement& placement);
// Nothing unless the value passes checkStoredValue: the window then opens at its default place.
std::optional<WindowPlacement> fromStoredValue(const box::Value& stored);
// Whether `stored` is a value the app could have written: exactly the five entries, a size of
// at least one pixel and coordinates and sizes below a million. Otherwise names the first
// problem in *problem.
bool checkStoredValue(const box::Value& stored, QString* problem);

} // namespace window_placement
