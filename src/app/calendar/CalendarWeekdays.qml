import QtQuick
import QtQuick.Controls
import Orvelle

// The month calendar's row of weekday names, Sunday first, weekends in the primary colour. Kept
// out of MonthCalendar: Qt 6.4's DayOfWeekRow gives its delegate context properties, which a
// bound component refuses.
DayOfWeekRow {
    // qmllint: Qt 6.4's own type files give locale the type QLocale, which they never declare.
    locale: Qt.locale("zh_CN") // qmllint disable type
    spacing: 0
    padding: 0
    delegate: Text {
        required property int day
        required property string shortName
        readonly property bool weekend: day === Qt.Saturday || day === Qt.Sunday || day === 0
        text: shortName
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: weekend ? AppTheme.primary : AppTheme.onSurfaceVariant
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
