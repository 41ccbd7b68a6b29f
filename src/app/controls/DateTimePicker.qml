import QtQuick
import Orvelle

// Picking a date-time: a date picker, then a time picker. The time picker is not shown when the
// date picker is cancelled or the owner (the dialog or sheet that asked) has closed meanwhile,
// and nothing is reported when the owner closed before the time was picked. Results are local
// with seconds zero.
Item {
    id: sequence

    // A Popup (checked by `opened`) or an Item (checked by `visible`); null for none.
    property var owner: null
    readonly property alias datePicker: datePicker
    readonly property alias timePicker: timePicker
    property var pending: null

    signal picked(date dateTime)
    signal cancelled()

    // A date between first and last, then a time; onPicked(dateTime) is optional.
    function pick(initial, first, last, onPicked) {
        pending = { initial: initial, day: null, onPicked: onPicked, hadOwner: owner !== null }
        datePicker.openWith(initial, first, last)
    }

    // Only a time on the day of `initial`, as for countdowns.
    function pickTime(initial, onPicked) {
        pending = { initial: initial, day: Days.dayOf(initial), onPicked: onPicked,
                    hadOwner: owner !== null }
        timePicker.openWith(initial)
    }

    function ownerOpen() {
        if (!pending.hadOwner)
            return true
        if (!owner)
            return false
        return owner.opened !== undefined ? owner.opened : owner.visible
    }

    function stop() {
        pending = null
        cancelled()
    }

    visible: false

    DatePickerDialog {
        id: datePicker
        onDatePicked: (date) => {
            if (!sequence.pending)
                return
            if (!sequence.ownerOpen()) {
                sequence.stop()
                return
            }
            sequence.pending.day = date
            timePicker.openWith(Days.atTime(date, sequence.pending.initial))
        }
        onCancelled: if (sequence.pending) sequence.stop()
    }

    TimePickerDialog {
        id: timePicker
        onTimePicked: (time) => {
            if (!sequence.pending)
                return
            if (!sequence.ownerOpen()) {
                sequence.stop()
                return
            }
            const result = Days.atTime(sequence.pending.day, time)
            const onPicked = sequence.pending.onPicked
            sequence.pending = null
            sequence.picked(result)
            if (onPicked)
                onPicked(result)
        }
        onCancelled: if (sequence.pending) sequence.stop()
    }
}
