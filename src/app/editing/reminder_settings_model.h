#pragma once

#include "models/reminder_settings.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace leadtimes {

// The offered lead times in minutes; a stored value that is not among them is added in its
// numeric place, so the drop-down shows what is stored instead of losing it.
QList<qint64> choices(qint64 stored);
// "{n} 分钟".
QString text(qint64 minutes);

} // namespace leadtimes

// The four reminder rules in board order, for the reminder settings dialog. Follows the
// reminder settings holder and sends every change to it at once.
class ReminderSettingsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role
    {
        LabelRole = Qt::UserRole + 1,
        ReminderEnabledRole,
        MinutesBeforeRole,
        ChoicesRole,     // the drop-down's texts
        ChoiceIndexRole, // the entry showing minutesBefore
    };

    explicit ReminderSettingsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE void setReminderEnabled(int row, bool enabled);
    Q_INVOKABLE void chooseLeadTime(int row, int choiceIndex);

private:
    ReminderRule ruleAt(int row) const;
};
