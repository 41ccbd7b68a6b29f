import QtQuick
import QtQuick.Controls
import Orvelle

// The setting "登录时启动", beside the appearance and reminder buttons.
Chip {
    id: chip

    objectName: "launchAtLoginChip"
    text: "登录时启动"
    checked: setting.enabled
    Accessible.name: text

    // A failed change leaves the chip showing what is really set.
    onToggled: {
        setting.enabled = checked
        checked = Qt.binding(() => setting.enabled)
    }

    LaunchAtLogin {
        id: setting
    }

    ToolTip.text: setting.error !== "" ? "无法更改登录时启动：" + setting.error
                                       : "登录后在托盘中启动 Orvelle，不打开窗口，提醒照常弹出"
    ToolTip.visible: hovered || setting.error !== ""
    ToolTip.delay: 500
}
