/*
 * Searches the store's plan events as the query or limit changes. Each setter emits its own signal
 * and then calls rebuild(), which runs reload. reload keeps a search::SearchIndex between calls
 * and rebuilds it, reusing the old one, only when the store state is not the one it was made from.
 * Matches come back in groups: every kept match is flattened into m_rows with its group's section
 * text, while totalCount sums the uncut totals. data() and choiceAt() read those rows, and the day
 * is computed against the time taken at reload.
 */
#include "search_results_model.h"

#include "providers/plan_provider.h"
#include "providers/provider_scope.h"

SearchResultsModel::SearchResultsModel(QObject* parent)
    : StoreListModel(Follows::Store, parent)
{}

void SearchResultsModel::setQuery(const QString& query)
{
    // An equal query skips both the signal and the rebuild.
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    rebuild();
}

void SearchResultsModel::setLimit(int limit)
{
    // A limit below 1 is refused and the old one kept.
    if (limit == m_limit || limit < 1)
        return;
    m_limit = limit;
    emit limitChanged();
    rebuild();
}

void SearchResultsModel::reload(ProviderScope& scope)
{
    m_rows.clear();
    m_totalCount = 0;
    m_today = scope.clock()();
    // Rows and total are already reset, so a query that is empty after folding and trimming, such
    // as only spaces, shows nothing and never touches the index.
    if (search::folded(m_query).trimmed().isEmpty())
        return;
    // Built on the first keystroke after a publish, reusing what the last index folded.
    const QList<PlanEvent>& state = scope.planEvents().state();
    // isOf checks the index against this state. Passing the old index lets the new one take over
    // what the old one already folded.
    if (!m_index.isOf(state))
        m_index = search::SearchIndex(state, m_index);
    const search::Found found = search::find(m_index, m_query, m_limit);
    // Groups are walked in their enum order, so each section's rows are contiguous, as the view's
    // sections need.
    for (int g = 0; g < search::kGroupCount; ++g) {
        // The section shows the uncut total. With limit 50 and 80 matching tasks, it reads "… ·
        // 80" over 50 rows.
        const QString section = QStringLiteral("%1 · %2")
                                    .arg(search::groupLabel(search::Group(g)))
                                    .arg(found.totals[g]);
        for (const PlanEvent& event : found.groups[g])
            m_rows.append({event, section});
        m_totalCount += found.totals[g];
    }
}

QVariantMap SearchResultsModel::choiceAt(int row) const
{
    const QModelIndex at = index(row);
    if (!hasRow(at))
        return {};
    // The values come through data(), so a choice always matches what the view's roles show for
    // that row.
    return {{QStringLiteral("eventId"), data(at, EventIdRole)},
            {QStringLiteral("day"), data(at, DayRole)},
            {QStringLiteral("isCompleted"), data(at, IsCompletedRole)}};
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!hasRow(index))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case EventIdRole:
        return row.event.id();
    case TitleRole:
        return row.event.title();
    case LocationRole:
        return row.event.location().value_or(QString());
    case DateTextRole:
        return search::dateText(row.event);
    case SectionRole:
        return row.section;
    case DayRole:
        // The day is computed against m_today from the last reload, not against the moment of
        // reading.
        return search::dayOf(row.event, m_today);
    case IsCompletedRole:
        // Completion is taken from the same grouping that placed the row, so it agrees with its
        // section.
        return search::groupOf(row.event) == search::Group::Completed;
    default:
        return {};
    }
}

QHash<int, QByteArray> SearchResultsModel::roleNames() const
{
    return {{EventIdRole, "eventId"},        {TitleRole, "title"},     {LocationRole, "location"},
            {DateTextRole, "dateText"},      {SectionRole, "section"}, {DayRole, "day"},
            {IsCompletedRole, "isCompleted"}};
}
