import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Orvelle

// The modal dialog frame: title, content that scrolls when the window is small, and a row of
// actions ending in the emphasised one. `destructive` turns that action into red text, as in
// the "删除" confirmations. With closeOnAccept false the owner decides when to accept().
// By keyboard: the first field has the focus on opening, Tab walks the fields and actions,
// Enter outside a button acts as the emphasised action and Escape cancels. On closing, the
// focus goes back where it was, or to the list of a card that is gone.
T.Dialog {
    id: dialog

    default property alias content: body.data
    property string acceptText: "确定"
    property string rejectText: "取消"
    property bool acceptEnabled: true
    property bool destructive: false
    property bool closeOnAccept: true
    property real preferredWidth: 400
    readonly property alias flickable: flick
    // What has the focus when the dialog opens; by default its first keyboard stop.
    property Item initialFocusItem: null

    property bool wasAccepted: false
    // Where the keyboard was when the dialog opened, and the list when that was a list's card.
    property Item focusBefore: null
    property Item focusListBefore: null

    signal acceptClicked()
    // Closed without accepting: "取消", Escape or a click outside.
    signal dismissed()

    onAboutToShow: {
        wasAccepted = false
        focusBefore = parent ? parent.Window.activeFocusItem : null
        focusListBefore = focusBefore ? focusBefore.ListView.view : null
    }
    onVisibleChanged: if (visible) focusFirstField()
    onAccepted: wasAccepted = true
    onClosed: {
        returnFocus()
        if (!wasAccepted)
            dismissed()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    margins: 24
    padding: 24
    topPadding: 16
    bottomPadding: 8
    width: Math.min(preferredWidth, parent ? parent.width - 2 * margins : preferredWidth)
    height: Math.min(implicitHeight, parent ? parent.height - 2 * margins : implicitHeight)
    implicitWidth: preferredWidth
    implicitHeight: implicitHeaderHeight + implicitFooterHeight + implicitContentHeight
                    + topPadding + bottomPadding

    T.Overlay.modal: Rectangle {
        color: AppTheme.withAlpha(AppTheme.scrim, 0.32)
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
        NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: 150; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 120 }
    }

    background: Item {
        Shadow {
            anchors.fill: parent
            elevation: AppTheme.dialogElevation
            radius: AppTheme.dialogRadius
            strength: 0.1
        }
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.dialogRadius
            color: AppTheme.surfaceContainerHigh
        }
    }

    header: Text {
        visible: dialog.title !== ""
        text: dialog.title
        textFormat: Text.PlainText
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        font.pixelSize: 22
        color: AppTheme.onSurface
        elide: Text.ElideRight
    }

    // The dialog's only content child, so the dialog takes its implicit size.
    Flickable {
        id: flick
        anchors.fill: parent
        implicitHeight: body.implicitHeight
        contentWidth: width
        contentHeight: body.implicitHeight
        clip: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: flick.contentHeight > flick.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }
        // Buttons take Enter themselves; from anywhere else in the content it accepts.
        Keys.onReturnPressed: dialog.acceptByKey()
        Keys.onEnterPressed: dialog.acceptByKey()
        // Arrows and Page Up/Down that no field takes scroll a long content.
        Keys.onUpPressed: scrollBy(-40)
        Keys.onDownPressed: scrollBy(40)
        Keys.onPressed: event => {
            if (event.key === Qt.Key_PageUp)
                scrollBy(-height)
            else if (event.key === Qt.Key_PageDown)
                scrollBy(height)
            else
                return
            event.accepted = true
        }
        function scrollBy(dy) {
            contentY = Math.max(0, Math.min(contentY + dy, contentHeight - height))
        }

        Column {
            id: body
            width: flick.width
            spacing: 12
        }
    }

    footer: Item {
        implicitHeight: actions.implicitHeight + 32
        Row {
            id: actions
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            TextButton {
                objectName: "rejectButton"
                visible: dialog.rejectText !== ""
                text: dialog.rejectText
                onClicked: dialog.reject()
            }
            TextButton {
                objectName: "destructiveButton"
                visible: dialog.destructive && dialog.acceptText !== ""
                destructive: true
                text: dialog.acceptText
                enabled: dialog.acceptEnabled
                onClicked: dialog.requestAccept()
            }
            FilledButton {
                objectName: "acceptButton"
                visible: !dialog.destructive && dialog.acceptText !== ""
                text: dialog.acceptText
                enabled: dialog.acceptEnabled
                onClicked: dialog.requestAccept()
            }
        }
    }

    function requestAccept() {
        acceptClicked()
        if (closeOnAccept)
            accept()
    }

    function acceptByKey() {
        if (acceptText !== "" && acceptEnabled)
            requestAccept()
    }

    function firstTabStop(item) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (!child.visible || !child.enabled)
                continue
            if (child.activeFocusOnTab)
                return child
            const inner = firstTabStop(child)
            if (inner)
                return inner
        }
        return null
    }

    // A card the store made anew or deleted meanwhile is out of the scene: its list takes the
    // focus instead, and passes it on to the card's new self, if any.
    function returnFocus() {
        const inScene = item => item && item.visible && item.enabled && item.Window.window !== null
        const target = inScene(focusBefore) ? focusBefore
                                            : inScene(focusListBefore) ? focusListBefore : null
        focusBefore = null
        focusListBefore = null
        if (target)
            target.forceActiveFocus(Qt.TabFocusReason)
    }

    // Without a field, the content takes the focus, so that Enter still reaches it.
    function focusFirstField() {
        const first = initialFocusItem ?? firstTabStop(body) ?? flick
        first.forceActiveFocus(Qt.TabFocusReason)
    }
}
