#pragma once

#include "models/reminder_settings.h"

#include <QObject>
#include <QVariantList>

namespace box {
class Box;
}

// Holds the reminder settings, stored in the settings box under "reminder_settings". Every
// change publishes a new state and writes it through without waiting for the write.
class ReminderSettingsNotifier : public QObject
{
    Q_OBJECT
    // For QML, one entry per quadrant in board order:
    // {quadrant: index, label, enabled, minutesBefore}.
    Q_PROPERTY(QVariantList rules READ rulesForQml NOTIFY stateChanged)
public:
    // Starts at the defaults and loads the stored settings at once, before anyone observes.
    explicit ReminderSettingsNotifier(box::Box* settings, QObject* parent = nullptr);

    const ReminderSettingsState& state() const { return m_state; }
    // Publishes and writes these settings whole, as an undo does.
    void setState(const ReminderSettingsState& state);

    void updateEnabled(QuadrantType quadrantType, bool enabled);
    void updateMinutesBefore(QuadrantType quadrantType, qint64 minutesBefore);
    // The same by quadrant index (0 to 3), for QML; other indexes are refused with a warning.
    Q_INVOKABLE void updateEnabled(int quadrantIndex, bool enabled);
    Q_INVOKABLE void updateMinutesBefore(int quadrantIndex, int minutesBefore);

    QVariantList rulesForQml() const;

signals:
    void stateChanged();

private:
    void load();
    void save();
    void update(QuadrantType quadrantType, std::optional<bool> enabled,
                std::optional<qint64> minutesBefore);

    box::Box* m_settings;
    ReminderSettingsState m_state = ReminderSettingsState::defaults();
};
