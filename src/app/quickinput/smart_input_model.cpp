#include "smart_input_model.h"

#include "models/day_rules.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"
#include "services/quickinput/smart_parser.h"
#include "viewrules/pick_ranges.h"

bool SmartInputModel::open(const QString& text)
{
    const QString phrase = quickadd::trimmed(text);
    if (phrase.isEmpty())
        return false;
    ProviderScope* scope = ProviderScope::current();
    m_values = QuickAddValues::fromParsed(SmartParserService::parse(phrase, scope->clock()()),
                                          scope->selectedDate().value());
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

void SmartInputModel::pickStart(const QDateTime& picked)
{
    setTimes(startend::withStart({m_values.start, m_values.end}, picked));
}

void SmartInputModel::pickEnd(const QDateTime& picked)
{
    setTimes(
        startend::withEnd({m_values.start, m_values.end}, picked, startend::EndPick::StartFollows));
}

void SmartInputModel::setTimes(const StartEnd& times)
{
    m_values.start = *times.start;
    m_values.end = *times.end;
    emit changed();
}

QString SmartInputModel::confirm()
{
    const PlanEvent event = m_values.newEvent();
    ProviderScope::current()->planHistory().addEvent(event);
    return event.id();
}

QString SmartInputModel::startText() const
{
    return QStringLiteral("开始时间: ") + startend::shortText(m_values.start);
}

QString SmartInputModel::endText() const
{
    return QStringLiteral("结束时间: ") + startend::shortText(m_values.end);
}

template<typename T> void SmartInputModel::assign(T& field, const T& value)
{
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
