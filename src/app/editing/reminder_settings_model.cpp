/*
 * Exposes the reminder rule of each quadrant in quadrant::kAll as one list row for QML. Every
 * value is read from the current provider scope's reminder settings notifier on each data() call
 * rather than being cached. Edits from setReminderEnabled and chooseLeadTime go through the plan
 * history's changeReminders, so each becomes one undoable step. The notifier's stateChanged then
 * refreshes all rows at once. The drop-down texts and the chosen index both come from
 * leadtimes::choices on the stored minutes, so data() and chooseLeadTime must build the same list
 * for an index to mean the same entry.
 */
#include "reminder_settings_model.h"

#include "providers/plan_history.h"
#include "providers/provider_scope.h"
#include "providers/reminder_settings_provider.h"

#include <algorithm>

namespace leadtimes {

// Copies the offered list and, when the stored value is absent, inserts it before the first larger
// entry; the result stays in order only if kOfferedLeadTimes is sorted ascending. For example,
// with offered values 5, 15 and 30 and a stored 20, upper_bound lands on 30 and the result is 5,
// 15, 20, 30. A stored value that is already offered leaves the list as it is.
QList<qint64> choices(qint64 stored)
{
    const auto& offered = reminder_settings::kOfferedLeadTimes;
    QList<qint64> minutes(offered.begin(), offered.end());
    if (!minutes.contains(stored))
        minutes.insert(std::upper_bound(minutes.begin(), minutes.end(), stored) - minutes.begin(),
                       stored);
    return minutes;
}

QString text(qint64 minutes)
{
    return QString::number(minutes) + QStringLiteral(" 分钟");
}

} // namespace leadtimes

namespace {

// Looks up the current provider scope on every call instead of keeping a pointer to the notifier.
ReminderSettingsNotifier& notifier()
{
    return ProviderScope::current()->reminderSettings();
}

// A change of one quadrant's rule, as an undoable step.
void changeRule(QuadrantType quadrantType, const std::function<void()>& change)
{
    // The history text joins 已修改, the quadrant's label and 的提醒. The change is handed to
    // changeReminders rather than called here, so the edit is recorded as one history step.
    ProviderScope::current()->planHistory().changeReminders(
        PlanHistory::text(QStringLiteral("已修改"), quadrant::label(quadrantType)) +
            QStringLiteral("的提醒"),
        change);
}

} // namespace

ReminderSettingsModel::ReminderSettingsModel(QObject* parent)
    : QAbstractListModel(parent)
{
    // The rows stay; only their values change, so open delegates keep their state.
    connect(&notifier(), &ReminderSettingsNotifier::stateChanged, this,
            [this] { emit dataChanged(index(0), index(rowCount() - 1)); });
}

int ReminderSettingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(quadrant::kAll.size());
}

ReminderRule ReminderSettingsModel::ruleAt(int row) const
{
    // The row is not range-checked here; data() passes rows already checked by checkIndex, and the
    // setters check rows against rowCount first. A quadrant with no stored rule reads as a
    // default-constructed ReminderRule.
    const ReminderRule* rule = notifier().state().rules.find(quadrant::kAll[row]);
    return rule ? *rule : ReminderRule();
}

QVariant ReminderSettingsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReminderRule rule = ruleAt(index.row());
    switch (role) {
    case LabelRole:
        return quadrant::label(quadrant::kAll[index.row()]);
    case ReminderEnabledRole:
        return rule.enabled;
    case MinutesBeforeRole:
        return rule.minutesBefore;
    case ChoicesRole: {
        QStringList texts;
        for (qint64 minutes : leadtimes::choices(rule.minutesBefore))
            texts.append(leadtimes::text(minutes));
        return texts;
    }
    case ChoiceIndexRole:
        // choices always contains the stored value, since it inserts the value when it is absent,
        // so this index is never -1.
        return int(leadtimes::choices(rule.minutesBefore).indexOf(rule.minutesBefore));
    default:
        return {};
    }
}

QHash<int, QByteArray> ReminderSettingsModel::roleNames() const
{
    return {{LabelRole, "label"},
            {ReminderEnabledRole, "reminderEnabled"},
            {MinutesBeforeRole, "minutesBefore"},
            {ChoicesRole, "choices"},
            {ChoiceIndexRole, "choiceIndex"}};
}

void ReminderSettingsModel::setReminderEnabled(int row, bool enabled)
{
    if (row < 0 || row >= rowCount()) {
        qWarning("Reminder settings: no quadrant row %d", row);
        return;
    }
    const QuadrantType q = quadrant::kAll[row];
    changeRule(q, [&] { notifier().updateEnabled(q, enabled); });
}

void ReminderSettingsModel::chooseLeadTime(int row, int choiceIndex)
{
    if (row < 0 || row >= rowCount()) {
        qWarning("Reminder settings: no quadrant row %d", row);
        return;
    }
    // Rebuilds the list that data() showed for ChoicesRole from the current stored value, so
    // choiceIndex picks the entry the user saw as long as the value has not changed in between.
    const QList<qint64> minutes = leadtimes::choices(ruleAt(row).minutesBefore);
    if (choiceIndex < 0 || choiceIndex >= minutes.size()) {
        qWarning("Reminder settings: no lead time entry %d", choiceIndex);
        return;
    }
    const QuadrantType q = quadrant::kAll[row];
    changeRule(q, [&] { notifier().updateMinutesBefore(q, minutes[choiceIndex]); });
}
