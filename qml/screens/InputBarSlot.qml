import QtQuick
import Orvelle

// Where the quick-input bar sits under the first three tabs.
Item {
    implicitHeight: 0
}
