#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The models the AI planning screen offers, by name and by the identifier a request sends.
class AiModelChoices : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AiPlanningModel")
public:
    enum Role
    {
        TextRole = Qt::UserRole + 1,
        ValueRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // The first choice, taken until the user picks another.
    static QString defaultModel();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
