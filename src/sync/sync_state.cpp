#include "sync_state.h"

namespace {

const box::BoxKey kSettingsKey(0u);
const box::BoxKey kTokenKey(1u);

QString textOf(const box::Value& map, const char* name)
{
    const box::Value* value = map.find(QString::fromLatin1(name));
    return value ? value->toText() : QString();
}

} // namespace

SyncSettings SyncState::settings() const
{
    const box::Value stored = m_box->get(kSettingsKey);
    const box::Value* enabled = stored.find(QStringLiteral("enabled"));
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
        records.insert(key.text(), {textOf(stored, "href"), textOf(stored, "etag").toUtf8(),
                                    textOf(stored, "digest").toLatin1(), textOf(stored, "extras")});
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
             {Value::text(QStringLiteral("extras")), Value::text(r.extras)}}),
        noteFailure());
}

void SyncState::removeRecord(const QString& eventId)
{
    m_box->remove(eventId, noteFailure());
}

void SyncState::clearRecords()
{
    for (const box::BoxKey& key : m_box->keys()) {
        if (key.isText())
            removeRecord(key.text());
    }
    m_box->remove(kTokenKey, noteFailure());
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
    return [this](const QString& error) {
        if (!error.isEmpty())
            m_writeError = error;
    };
}
