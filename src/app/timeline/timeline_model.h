#pragma once

#include "viewrules/timeline_rules.h"

#include <QAbstractListModel>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The cards of the timeline for the selected day, in drawing order, and the drop on an hour
// row. Rebuilt whenever the store or the selected day publishes.
class TimelineModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(qreal hourHeight MEMBER kHourHeight CONSTANT)
    // The appearance in force (AppTheme.dark), which the quadrant colours follow.
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)

public:
    static constexpr qreal kHourHeight = timeline::kHourHeight;

    enum Role
    {
        EventIdRole = Qt::UserRole + 1,
        TitleRole,
        TopRole,
        CardHeightRole,
        DetailRole,
        HasDetailRole,
        // One, or two for a countdown's deadline and plan; the card cuts after these.
        DetailLinesRole,
        DoneRole,
        IsCountdownRole,
        IsHabitRole,
        QuadrantColorRole, // the card's fill
    };

    explicit TimelineModel(QObject* parent = nullptr);

    int count() const { return int(m_cards.size()); }
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void classBegin() override {}
    void componentComplete() override;

    // Moves the event to start at hour:00 of the selected day. Unknown ids are ignored.
    Q_INVOKABLE void dropOnHour(const QString& eventId, int hour);

signals:
    void countChanged();
    void darkChanged();

private:
    void rebuild();

    QList<timeline::Card> m_cards;
    bool m_dark = false;
    bool m_complete = false;
};
