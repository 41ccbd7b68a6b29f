pragma Singleton

import QtQuick

// The Material Icons font, loaded once for every Icon.
FontLoader {
    source: "file:///usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
}
