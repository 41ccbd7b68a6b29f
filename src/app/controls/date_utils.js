.pragma library

// Day arithmetic on local JavaScript dates; every result is a local midnight.

function dayOf(date) {
    return new Date(date.getFullYear(), date.getMonth(), date.getDate())
}

function sameDay(a, b) {
    return !!a && !!b && a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth()
            && a.getDate() === b.getDate()
}

// The local midnight `days` days after `date` (before, when negative).
function addDays(date, days) {
    return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days)
}

// Negative, zero or positive as day a lies before, on or after day b.
function compareDays(a, b) {
    return dayOf(a).getTime() - dayOf(b).getTime()
}

function clampDay(date, first, last) {
    if (compareDays(date, first) < 0)
        return dayOf(first)
    if (compareDays(date, last) > 0)
        return dayOf(last)
    return dayOf(date)
}

function inRange(date, first, last) {
    return compareDays(date, first) >= 0 && compareDays(date, last) <= 0
}

// The day of `date` at the hour and minute of `time`, seconds zero.
function atTime(date, time) {
    return new Date(date.getFullYear(), date.getMonth(), date.getDate(), time.getHours(),
                    time.getMinutes(), 0, 0)
}

// "2025年3月", the zh_CN "yMMMM" form.
function monthTitle(year, month) {
    return year + "年" + (month + 1) + "月"
}
