import QtQuick
import QtQuick.Controls

// A list's vertical scroll bar that stays out of sight while the whole list fits (or it is
// empty). `pinned` keeps it shown, not only while scrolling, when there is more than fits.
ScrollBar {
    property bool pinned: false

    policy: size >= 1 ? ScrollBar.AlwaysOff : pinned ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
}
