#pragma once

#include "models/plan_event.h"

#include <QAbstractListModel>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class DayIndex;
class ProviderScope;

// A list model whose rows are read from the plan store: rebuilt by a model reset once its QML
// component is complete (so properties set in QML are in place) and whenever the store, or for
// the views of one day the selected day, publishes. Subclasses hold the rows and read them anew
// in reload().
class StoreListModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    int count() const { return rows(); }
    int rowCount(const QModelIndex& parent = {}) const final;

    void classBegin() override {}
    // Models made in C++ call this once they are set up.
    void componentComplete() override;

signals:
    void countChanged();

protected:
    enum class Follows
    {
        Store,
        StoreAndSelectedDay,
    };

    StoreListModel(Follows follows, QObject* parent);

    // The providers the rows come from, or null when there were none (warned on completion).
    ProviderScope* scope() const { return m_scope; }
    // The plan events that can fall on day s, in store order: a superset the views of one day
    // filter by their own rules, read from an index shared by every model of the store and
    // built at most once per publish.
    QList<PlanEvent> planEventsOn(const QDateTime& s) const;
    // That shared index itself, for views that read more than one day from it.
    const DayIndex& dayIndex() const;
    // Whether the index names one of the rows, for data().
    bool hasRow(const QModelIndex& index) const;
    void rebuild();

    virtual int rows() const = 0;
    // Reads the rows anew; runs inside the model reset.
    virtual void reload(ProviderScope& scope) = 0;
    // Runs after the reset, for values of the whole list that follow its rows.
    virtual void reloaded(ProviderScope&) {}

private:
    ProviderScope* m_scope;
    bool m_complete = false;
};
