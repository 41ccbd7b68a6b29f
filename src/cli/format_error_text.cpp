/*
 * Turns an ical::IcalError into one English line. reasonOf picks the wording by fault kind and
 * fills in the error's field or detail texts. formatErrorText prefixes the event title or the line
 * number when the error carries one. mergedUidsText words the count of components that replaced an
 * earlier one with the same UID.
 */
#include "format_error_text.h"

namespace {

using ical::IcalFault;

QString reasonOf(const ical::IcalError& e)
{
    // There is no default case, so compilers that check switches over enums can warn when a fault
    // kind has no wording. The return after the switch covers any other value.
    switch (e.fault) {
    case IcalFault::Empty:
        return QStringLiteral("the text is empty");
    case IcalFault::NotUtf8:
        return QStringLiteral("the text is not UTF-8");
    case IcalFault::FoldedFirst:
        return QStringLiteral("a folded line continues no line");
    case IcalFault::NotContentLine:
        // Each case reads only the members its message needs: field, detail, both or neither.
        return QStringLiteral("\"%1\" is not a NAME:VALUE line").arg(e.detail);
    case IcalFault::WrongFirstComponent:
        return QStringLiteral("the text must begin with BEGIN:%1").arg(e.field);
    case IcalFault::OutsideComponent:
        return QStringLiteral("\"%1\" stands outside any component").arg(e.detail);
    case IcalFault::EndWithoutBegin:
        return QStringLiteral("END:%1 closes BEGIN:%2").arg(e.field, e.detail);
    case IcalFault::NeverClosed:
        return QStringLiteral("BEGIN:%1 is never closed").arg(e.field);
    case IcalFault::NestingTooDeep:
        return QStringLiteral("components nest deeper than %1 levels").arg(e.detail);
    case IcalFault::Unreadable:
        return QStringLiteral("the text cannot be read as iCalendar");
    case IcalFault::BadValue:
        return QStringLiteral("%1 has a value that cannot be read").arg(e.field);
    case IcalFault::BadOrvelleValue:
        return QStringLiteral("%1 has a bad value \"%2\"").arg(e.field, e.detail);
    case IcalFault::NotADateTime:
        return QStringLiteral("%1 is not a date-time").arg(e.field);
    case IcalFault::YearOutOfRange:
        // The year bounds come from the ical constants, so this message follows them if they
        // change.
        return QStringLiteral("%1 is outside the years %2 to %3 that the iCalendar form holds")
            .arg(e.field)
            .arg(ical::kFirstYear)
            .arg(ical::kLastYear);
    case IcalFault::NegativeDuration:
        return QStringLiteral("%1 is negative").arg(e.field);
    case IcalFault::UidTooLong:
        // detail is a text here, so the byte limit is inserted as given rather than formatted as a
        // number.
        return QStringLiteral("%1 is longer than %2 UTF-8 bytes").arg(e.field, e.detail);
    case IcalFault::UidControlCharacter:
        return QStringLiteral("%1 holds control characters").arg(e.field);
    case IcalFault::ZoneTooCostly:
        return QStringLiteral("%1 is in the time zone \"%2\", whose description takes too much "
                              "work to follow")
            .arg(e.field, e.detail);
    case IcalFault::ZoneRuleUnsupported:
        return QStringLiteral("%1 is in the time zone \"%2\", whose rules are not yearly ones")
            .arg(e.field, e.detail);
    case IcalFault::NotOneItem:
        return QStringLiteral("the resource holds %1 tasks or events, not one").arg(e.detail);
    }
    return {};
}

} // namespace

QString formatErrorText(const ical::IcalError& error)
{
    // A title takes precedence over a line number, so an error with both shows only the title.
    if (error.title)
        return QStringLiteral("event \"%1\": %2").arg(*error.title, reasonOf(error));
    if (error.line > 0)
        return QStringLiteral("line %1: %2").arg(error.line).arg(reasonOf(error));
    return reasonOf(error);
}

QString mergedUidsText(int merged)
{
    // For merged 2 this reads "2 of the components repeated an earlier one's UID; the later one of
    // each was imported".
    return QStringLiteral("%1 of the components repeated an earlier one's UID; the later one of "
                          "each was imported")
        .arg(merged);
}
