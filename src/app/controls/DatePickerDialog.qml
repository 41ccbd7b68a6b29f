import QtQuick
import QtQuick.Controls
import Orvelle

// Picks one day between firstDate and lastDate; the initial date is clamped into that range.
// openWith(initial, first, last) sets the three and opens; datePicked gets a local midnight.
// On the keyboard the arrows move the day and Page Up/Down the month; the month shown follows.
AppDialog {
    id: picker

    property date firstDate: new Date(1900, 0, 1)
    property date lastDate: new Date(2100, 11, 31)
    property date initialDate: new Date()
    // The day chosen so far, and the month shown.
    property date selectedDate: Days.clampDay(initialDate, firstDate, lastDate)
    property int shownYear: selectedDate.getFullYear()
    property int shownMonth: selectedDate.getMonth()
    readonly property var zhLocale: Qt.locale("zh_CN")
    readonly property bool canShowPrevious: shownYear * 12 + shownMonth
                                            > firstDate.getFullYear() * 12 + firstDate.getMonth()
    readonly property bool canShowNext: shownYear * 12 + shownMonth
                                        < lastDate.getFullYear() * 12 + lastDate.getMonth()

    signal datePicked(date date)
    signal cancelled()

    function openWith(initial, first, last) {
        firstDate = Days.dayOf(first)
        lastDate = Days.dayOf(last)
        initialDate = initial
        reset()
        open()
    }

    function reset() {
        selectedDate = Days.clampDay(initialDate, firstDate, lastDate)
        shownYear = selectedDate.getFullYear()
        shownMonth = selectedDate.getMonth()
    }

    function showMonth(step) {
        const first = new Date(shownYear, shownMonth + step, 1)
        shownYear = first.getFullYear()
        shownMonth = first.getMonth()
    }

    function select(day) {
        if (Days.inRange(day, firstDate, lastDate))
            selectedDate = Days.dayOf(day)
    }

    // The same day of the month `months` on, or the month's last day when it is shorter.
    function sameDayInMonth(day, months) {
        const lastOfMonth = new Date(day.getFullYear(), day.getMonth() + months + 1, 0).getDate()
        return new Date(day.getFullYear(), day.getMonth() + months,
                        Math.min(day.getDate(), lastOfMonth))
    }

    function moveSelection(days, months) {
        const moved = months !== 0 ? sameDayInMonth(selectedDate, months)
                                   : Days.addDays(selectedDate, days)
        selectedDate = Days.clampDay(moved, firstDate, lastDate)
        shownYear = selectedDate.getFullYear()
        shownMonth = selectedDate.getMonth()
    }

    title: "选择日期"
    preferredWidth: 360
    initialFocusItem: days.item as Item
    // Every editing dialog holds a picker and most are never opened: the grid of days, six
    // weeks of delegates, is made when the picker first opens, not with the dialog.
    onAboutToShow: days.active = true
    onAccepted: datePicked(Days.dayOf(selectedDate))
    onDismissed: cancelled()

    Text {
        objectName: "selectedHeadline"
        text: picker.selectedDate.toLocaleDateString(picker.zhLocale, "M月d日 ddd")
        font.pixelSize: 28
        color: AppTheme.onSurface
    }

    Rectangle {
        width: parent.width
        height: AppTheme.dividerThickness
        color: AppTheme.dividerColor
    }

    Item {
        width: parent.width
        height: 40
        Text {
            objectName: "monthTitle"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: Days.monthTitle(picker.shownYear, picker.shownMonth)
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: AppTheme.onSurfaceVariant
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            IconButton {
                objectName: "previousMonth"
                iconName: "chevron_left"
                toolTipText: "上个月"
                enabled: picker.canShowPrevious
                onClicked: picker.showMonth(-1)
            }
            IconButton {
                objectName: "nextMonth"
                iconName: "chevron_right"
                toolTipText: "下个月"
                enabled: picker.canShowNext
                onClicked: picker.showMonth(1)
            }
        }
    }

    DayOfWeekRow {
        width: parent.width
        // qmllint: Qt 6.4's own type files give locale the type QLocale, which they never declare.
        locale: picker.zhLocale // qmllint disable type
        delegate: Text {
            required property string narrowName
            text: narrowName
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: AppTheme.onSurfaceVariant
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    Loader {
        id: days
        width: parent.width
        height: 6 * 44
        active: false
        // qmllint: Qt 6.4's MonthGrid gives its delegate context properties, which a bound
        // component refuses, so the grid and its delegate reach the picker by its id from an
        // unbound file.
        // qmllint disable unqualified
        sourceComponent: MonthGrid {
            id: grid
            objectName: "monthGrid"
            // qmllint: Qt 6.4's own type files give locale the type QLocale, which they never declare.
            locale: picker.zhLocale // qmllint disable type
            year: picker.shownYear
            month: picker.shownMonth
            spacing: 0
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Table
            Accessible.name: Days.monthTitle(picker.shownYear, picker.shownMonth)
            Keys.onLeftPressed: picker.moveSelection(-1, 0)
            Keys.onRightPressed: picker.moveSelection(1, 0)
            Keys.onUpPressed: picker.moveSelection(-7, 0)
            Keys.onDownPressed: picker.moveSelection(7, 0)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_PageUp)
                    picker.moveSelection(0, -1)
                else if (event.key === Qt.Key_PageDown)
                    picker.moveSelection(0, 1)
                else
                    return
                event.accepted = true
            }
            delegate: Item {
                id: cell
                required property var model
                readonly property date day: new Date(model.year, model.month, model.day)
                readonly property bool inMonth: model.month === grid.month
                readonly property bool selectable: inMonth
                                                   && Days.inRange(day, picker.firstDate, picker.lastDate)
                readonly property bool selected: inMonth && Days.sameDay(day, picker.selectedDate)
                objectName: inMonth ? "day_" + model.day : ""
                enabled: selectable
                implicitWidth: 40
                implicitHeight: 44
                Accessible.role: Accessible.Button
                Accessible.name: inMonth ? day.toLocaleDateString(picker.zhLocale, "yyyy年M月d日") : ""
                Accessible.selected: selected

                Rectangle {
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    radius: 20
                    visible: cell.inMonth
                    color: cell.selected ? AppTheme.primary
                         : mouse.containsMouse && cell.selectable ? AppTheme.withAlpha(AppTheme.primary, 0.08)
                         : "transparent"
                    border.width: cell.model.today && !cell.selected ? 1 : 0
                    border.color: AppTheme.primary
                    FocusRing {
                        radius: width / 2 + 3
                        shown: cell.selected && grid.visualFocus
                    }
                }
                Text {
                    anchors.centerIn: parent
                    visible: cell.inMonth
                    text: cell.model.day
                    font.pixelSize: 14
                    color: cell.selected ? AppTheme.onPrimary
                         : !cell.selectable ? AppTheme.withAlpha(AppTheme.onSurface, 0.38)
                         : cell.model.today ? AppTheme.primary : AppTheme.onSurface
                }
                MouseArea {
                    id: mouse
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: picker.select(cell.day)
                }
            }
        }
        // qmllint enable unqualified
    }
}
