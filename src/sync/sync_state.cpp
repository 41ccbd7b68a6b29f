/*
 * Keeps the sync bookkeeping in one box. Three integer keys hold the settings map, the sync token
 * and the list of removed events, and each text key holds one event's record as a map of strings.
 * Reads turn missing or mistyped entries into empty values instead of failing. Every write passes
 * noteFailure as its completion, which keeps the last non-empty error; flush waits for the writes
 * and hands that error over once.
 */
#include "sync_state.h"

namespace {

// Integer keys keep these entries apart from records, which use text keys, so records() and
// clearRecords() can skip them by key type.
const box::BoxKey kSettingsKey(0u);
const box::BoxKey kTokenKey(1u);
const box::BoxKey kRemovedKey(2u);

QString textOf(const box::Value& map, const char* name)
{
    // A missing field reads as an empty string, so an old or partial entry gives empty settings or
    // record fields.
    const box::Value* value = map.find(QString::fromLatin1(name));
    return value ? value->toText() : QString();
}

} // namespace

SyncSettings SyncState::settings() const
{
    const box::Value stored = m_box->get(kSettingsKey);
    const box::Value* enabled = stored.find(QStringLiteral("enabled"));
    // A missing enabled field reads as off.
    return {textOf(stored, "server"), textOf(stored, "user"), textOf(stored, "list_url"),
            textOf(stored, "list_name"), enabled && enabled->toBool()};
}

void SyncState::setSettings(const SyncSettings& s)
{
    using box::Value;
    m_box->put(kSettingsKey,
               Value::map({{Value::text(QStringLiteral("server")), Value::text(s.server)},
                           {Value::text(QStringLiteral("user")), Value::text(s.user)},
                           {Value::text(QStringLiteral("list_url")), Value::text(s.listUrl)},
                           {Value::text(QStringLiteral("list_name")), Value::text(s.listName)},
                           {Value::text(QStringLiteral("enabled")), Value::boolean(s.enabled)}}),
               noteFailure());
}

QString SyncState::syncToken() const
{
    return m_box->get(kTokenKey).toText();
}

void SyncState::setSyncToken(const QString& token)
{
    m_box->put(kTokenKey, box::Value::text(token), noteFailure());
}

QHash<QString, SyncRecord> SyncState::records() const
{
    QHash<QString, SyncRecord> records;
    for (const box::BoxKey& key : m_box->keys()) {
        if (!key.isText())
            continue;
        const box::Value stored = m_box->get(key);
        // ETags are read back as UTF-8, and digest and pending as Latin-1, the same conversions
        // putRecord uses when writing them, so the bytes round-trip.
        records.insert(key.text(), {textOf(stored, "href"), textOf(stored, "etag").toUtf8(),
                                    textOf(stored, "digest").toLatin1(), textOf(stored, "extras"),
                                    textOf(stored, "pending").toLatin1()});
    }
    return records;
}

void SyncState::putRecord(const QString& eventId, const SyncRecord& r)
{
    using box::Value;
    m_box->put(
        eventId,
        Value::map(
            {{Value::text(QStringLiteral("href")), Value::text(r.href)},
             {Value::text(QStringLiteral("etag")), Value::text(QString::fromUtf8(r.etag))},
             {Value::text(QStringLiteral("digest")), Value::text(QString::fromLatin1(r.digest))},
             {Value::text(QStringLiteral("extras")), Value::text(r.extras)},
             {Value::text(QStringLiteral("pending")),
              Value::text(QString::fromLatin1(r.pending))}}),
        noteFailure());
}

void SyncState::removeRecord(const QString& eventId)
{
    m_box->remove(eventId, noteFailure());
}

void SyncState::clearRecords()
{
    // Only text keys are records, so the settings and the removed list stay; the token goes too,
    // so the next listing starts without one.
    for (const box::BoxKey& key : m_box->keys()) {
        if (key.isText())
            removeRecord(key.text());
    }
    m_box->remove(kTokenKey, noteFailure());
}

QList<RemovedEvent> SyncState::removedEvents() const
{
    QList<RemovedEvent> removed;
    const box::Value stored = m_box->get(kRemovedKey);
    // Anything that is not a list, including nothing stored yet, reads as no removals.
    if (stored.kind() != box::Value::Kind::List)
        return removed;
    for (const box::Value& entry : stored.toList()) {
        const box::Value* event = entry.find(QStringLiteral("event"));
        const box::Value* at = entry.find(QStringLiteral("at"));
        // Entries that lack a field or hold no event object, and events that fail to load, are
        // dropped without notice.
        if (!event || !at || event->kind() != box::Value::Kind::Object)
            continue;
        if (const auto e = PlanEvent::fromBoxObject(event->toObject()))
            removed.append({*e, at->toDateTime()});
    }
    return removed;
}

void SyncState::noteRemoved(const QList<PlanEvent>& events, const QDateTime& at)
{
    if (events.isEmpty())
        return;
    // The new removals go first and are all kept, even past kKeptRemovals, so the list stays
    // newest first.
    QList<RemovedEvent> removed;
    for (const PlanEvent& e : events)
        removed.append({e, at});
    // Stored entries older than kRemovalDays are pruned only here, when the list is rewritten for
    // a new removal.
    const QDateTime oldest = at.addDays(-kRemovalDays);
    for (const RemovedEvent& kept : removedEvents()) {
        // With 80 new and 150 stored, 120 stored ones fit before the size reaches 200.
        if (removed.size() >= kKeptRemovals)
            break;
        if (kept.removedAt >= oldest)
            removed.append(kept);
    }
    putRemoved(removed);
}

void SyncState::forgetRemoved(const QString& eventId)
{
    QList<RemovedEvent> removed = removedEvents();
    // Every entry with that id goes, and the list is written back even when nothing matched.
    removed.removeIf([&eventId](const RemovedEvent& r) { return r.event.id() == eventId; });
    putRemoved(removed);
}

void SyncState::putRemoved(const QList<RemovedEvent>& removed)
{
    using box::Value;
    box::ValueList entries;
    for (const RemovedEvent& r : removed) {
        entries.push_back(
            Value::map({{Value::text(QStringLiteral("event")), Value::object(r.event.boxObject())},
                        {Value::text(QStringLiteral("at")), Value::dateTime(r.removedAt)}}));
    }
    m_box->put(kRemovedKey, Value::list(std::move(entries)), noteFailure());
}

bool SyncState::flush(QString* error)
{
    m_box->flush();
    if (m_writeError.isEmpty())
        return true;
    *error = std::exchange(m_writeError, {});
    return false;
}

box::Box::Done SyncState::noteFailure()
{
    // The callback captures this, so the state must outlive its pending writes; an empty string
    // means success and leaves an earlier error in place.
    return [this](const QString& error) {
        if (!error.isEmpty())
            m_writeError = error;
    };
}
