/*
 * Holds the quick-input sheet's values between open and confirm. open parses the phrase once and
 * fills every field, the setters and pickers then edit that copy, and confirm turns it into a new
 * event through the plan history. Every change emits the single changed signal that all the
 * properties share.
 */
#include "smart_input_model.h"

#include "models/day_rules.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"
#include "reading_text.h"
#include "services/quickinput/smart_parser.h"
#include "viewrules/pick_ranges.h"

bool SmartInputModel::open(const QString& text)
{
    const QString phrase = quickadd::trimmed(text);
    if (phrase.isEmpty())
        return false;
    ProviderScope* scope = ProviderScope::current();
    const QDateTime now = scope->clock()();
    const PhraseReading reading = SmartParserService::read(phrase, now);
    // Values the phrase does not set take the currently selected day.
    m_values = QuickAddValues::fromReading(reading, scope->selectedDate().value());
    m_segments = readingtext::segments(phrase, reading.spans);
    m_repeatText =
        reading.repeat
            ? QStringLiteral("重复: %1，先添加第一次").arg(readingtext::repeatText(*reading.repeat))
            : QString();
    // Today is fixed when the sheet opens, so startText and endText judge whether to show the year
    // against that day.
    m_today = now.toLocalTime().date();
    emit changed();
    return true;
}

QDateTime SmartInputModel::firstPickDay() const
{
    return dayrules::day(ProviderScope::current()->clock()());
}

QDateTime SmartInputModel::lastPickDay()
{
    return pickranges::quickInputLastDay();
}

StartEnd SmartInputModel::times() const
{
    // An invalid end means the event has no end, which startend sees as nullopt.
    return {m_values.start, m_values.end.isValid() ? std::optional(m_values.end) : std::nullopt};
}

void SmartInputModel::pickStart(const QDateTime& picked)
{
    setTimes(startend::withStart(times(), picked));
}

void SmartInputModel::pickEnd(const QDateTime& picked)
{
    setTimes(startend::withEnd(times(), picked, startend::EndPick::StartFollows));
}

QDateTime SmartInputModel::endPickInitial() const
{
    return startend::endPickInitial(times(), ProviderScope::current()->clock()());
}

void SmartInputModel::setTimes(const StartEnd& next)
{
    // next must hold both a start and an end, since both are dereferenced.
    m_values.start = *next.start;
    m_values.end = *next.end;
    emit changed();
}

QString SmartInputModel::confirm()
{
    const PlanEvent event = m_values.newEvent();
    ProviderScope::current()->planHistory().addEvent(event);
    return event.id();
}

// A day without a time has no end; its start shows the day alone.
QString SmartInputModel::startText() const
{
    return QStringLiteral("开始时间: ") +
           readingtext::dayAndTime(m_values.start, m_values.end.isValid(), m_today);
}

QString SmartInputModel::endText() const
{
    if (!m_values.end.isValid())
        return QStringLiteral("结束时间: 无");
    return QStringLiteral("结束时间: ") + readingtext::dayAndTime(m_values.end, true, m_today);
}

template<typename T> void SmartInputModel::assign(T& field, const T& value)
{
    // Equal values emit nothing, so a binding that writes back the same value does not set off
    // another change.
    if (field == value)
        return;
    field = value;
    emit changed();
}

void SmartInputModel::setTitle(const QString& title)
{
    assign(m_values.title, title);
}

void SmartInputModel::setImportant(bool important)
{
    assign(m_values.isImportant, important);
}

void SmartInputModel::setUrgent(bool urgent)
{
    assign(m_values.isUrgent, urgent);
}

void SmartInputModel::setLocation(const QString& location)
{
    assign(m_values.location, location);
}
