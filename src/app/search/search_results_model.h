#pragma once

#include "app/controls/store_list_model.h"
#include "viewrules/search_rules.h"

#include <QDateTime>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The results of the search as the user types: the events whose title or place holds every
// word of `query`, grouped as tasks, habits, countdowns and completed (the group's label is the
// view's section), each group cut to `limit` rows. The folded text of the plan is kept between
// keystrokes and refreshed for the changed events only when the store publishes.
class SearchResultsModel : public StoreListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
    // Matches before each group was cut to `limit`.
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countChanged)

public:
    enum Role
    {
        EventIdRole = Qt::UserRole + 1,
        TitleRole,
        LocationRole,
        DateTextRole,
        SectionRole, // "任务 · 12": the group's label and its number of matches
        DayRole,     // the day a choice selects
        IsCompletedRole,
    };

    explicit SearchResultsModel(QObject* parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    int limit() const { return m_limit; }
    void setLimit(int limit);
    int totalCount() const { return m_totalCount; }

    // What choosing the row needs: {eventId, day, isCompleted}; empty for no row.
    Q_INVOKABLE QVariantMap choiceAt(int row) const;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void queryChanged();
    void limitChanged();

private:
    struct Row
    {
        PlanEvent event;
        QString section;
    };

    int rows() const override { return int(m_rows.size()); }
    void reload(ProviderScope& scope) override;

    QString m_query;
    int m_limit = 50;
    int m_totalCount = 0;
    search::SearchIndex m_index;
    QDateTime m_today;
    QList<Row> m_rows;
};
