/*
 * Holds the reminder settings, loaded from the settings box in the constructor. If no stored value
 * loads, the defaults are written back. Each update copies the rules, replaces one quadrant's rule
 * and goes through setState. setState publishes first, then saves without waiting for the write.
 * QML reaches the same updates by quadrant index, checked against quadrant::kAll, and reads one
 * map per quadrant through rulesForQml().
 */
#include "reminder_settings_provider.h"

#include "boxstore/box.h"

#include <QDebug>
#include <QVariantMap>

namespace {

std::optional<QuadrantType> quadrantAt(int index)
{
    // Bounds-checks against kAll. With four quadrants, index 4 or -1 is refused and logged.
    if (index < 0 || index >= int(quadrant::kAll.size())) {
        qWarning().noquote() << QStringLiteral("No quadrant with index %1").arg(index);
        return std::nullopt;
    }
    return quadrant::kAll[index];
}

} // namespace

ReminderSettingsNotifier::ReminderSettingsNotifier(box::Box* settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    load();
}

void ReminderSettingsNotifier::load()
{
    const auto loaded = reminder_settings::fromStoredValue(
        m_settings->get(reminder_settings::storageKey()), m_state);
    // Nothing usable was loaded, so the current defaults are saved to give the box a stored value.
    if (loaded)
        m_state = *loaded;
    else
        save();
}

void ReminderSettingsNotifier::save()
{
    m_settings->put(reminder_settings::storageKey(), reminder_settings::toStoredValue(m_state),
                    [](const QString& error) {
                        // The change holds for this run; the stored rules return at next start.
                        if (!error.isEmpty())
                            qWarning().noquote() << error;
                    });
}

void ReminderSettingsNotifier::update(QuadrantType quadrantType, std::optional<bool> enabled,
                                      std::optional<qint64> minutesBefore)
{
    ReminderRules rules = m_state.rules;
    // A quadrant without a rule starts from a default ReminderRule. Fields passed as nullopt keep
    // their current values.
    const ReminderRule* current = rules.find(quadrantType);
    rules.set(quadrantType, (current ? *current : ReminderRule{}).copyWith(enabled, minutesBefore));
    setState(m_state.copyWith(rules));
}

void ReminderSettingsNotifier::setState(const ReminderSettingsState& state)
{
    // Listeners are notified before the write starts; a failed write is only logged.
    m_state = state;
    emit stateChanged();
    save();
}

void ReminderSettingsNotifier::updateEnabled(QuadrantType quadrantType, bool enabled)
{
    update(quadrantType, enabled, std::nullopt);
}

void ReminderSettingsNotifier::updateMinutesBefore(QuadrantType quadrantType, qint64 minutesBefore)
{
    update(quadrantType, std::nullopt, minutesBefore);
}

void ReminderSettingsNotifier::updateEnabled(int quadrantIndex, bool enabled)
{
    if (const auto q = quadrantAt(quadrantIndex))
        updateEnabled(*q, enabled);
}

void ReminderSettingsNotifier::updateMinutesBefore(int quadrantIndex, int minutesBefore)
{
    if (const auto q = quadrantAt(quadrantIndex))
        updateMinutesBefore(*q, qint64(minutesBefore));
}

QVariantList ReminderSettingsNotifier::rulesForQml() const
{
    QVariantList rules;
    for (QuadrantType q : quadrant::kAll) {
        const ReminderRule* rule = m_state.rules.find(q);
        // Quadrants without a stored rule are shown with default values, so QML always gets one
        // entry per quadrant.
        const ReminderRule shown = rule ? *rule : ReminderRule{};
        rules.append(QVariantMap{{QStringLiteral("quadrant"), quadrant::index(q)},
                                 {QStringLiteral("label"), quadrant::label(q)},
                                 {QStringLiteral("enabled"), shown.enabled},
                                 {QStringLiteral("minutesBefore"), shown.minutesBefore}});
    }
    return rules;
}
