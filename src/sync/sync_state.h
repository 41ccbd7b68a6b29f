#pragma once

#include "boxstore/box.h"
#include "models/plan_event.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Where and whether to sync; they belong to the documents folder they sync.
struct SyncSettings
{
    QString server; // the URL the user gave
    QString user;
    QString listUrl; // the task list's collection
    QString listName;
    bool enabled = false;
};

// What Orvelle and the server last agreed on for one event: where it lives, the server's
// version of it, and a digest of its content then (empty before the first agreement). Other
// clients' properties travel along. `pending` is the digest of a write sent and not yet
// confirmed: when the server holds that content, the write arrived, even if the run that sent
// it ended before it could record so.
struct SyncRecord
{
    QString href;
    QByteArray etag;
    QByteArray digest;
    QString extras;
    QByteArray pending;

    bool isAgreed() const { return !digest.isEmpty(); }
    bool operator==(const SyncRecord&) const = default;
};

// An event a sync deleted here because the server no longer had it, kept so the user can
// bring it back.
struct RemovedEvent
{
    PlanEvent event;
    QDateTime removedAt;
};

// The "sync_state" box beside the plan: the settings (integer key 0), the server's sync token
// (key 1), the events a sync deleted (key 2) and one record per synced event under its id. Local
// changes are found by comparing the plan with the records, so nothing has to be logged when the
// plan changes.
class SyncState
{
public:
    static constexpr const char* kBoxName = "sync_state";

    explicit SyncState(box::Box* box)
        : m_box(box)
    {}

    SyncSettings settings() const;
    void setSettings(const SyncSettings& settings);

    QString syncToken() const;
    void setSyncToken(const QString& token);

    QHash<QString, SyncRecord> records() const;
    void putRecord(const QString& eventId, const SyncRecord& record);
    void removeRecord(const QString& eventId);
    // Forgets every record and the token, for a change of server or list.
    void clearRecords();

    // The newest first; at most kKeptRemovals, none older than kRemovalDays days.
    QList<RemovedEvent> removedEvents() const;
    void noteRemoved(const QList<PlanEvent>& events, const QDateTime& at);
    void forgetRemoved(const QString& eventId);
    static constexpr int kKeptRemovals = 200;
    static constexpr int kRemovalDays = 30;

    // Waits until the writes so far are on disk; false with the error when one failed.
    bool flush(QString* error);

private:
    box::Box::Done noteFailure();
    void putRemoved(const QList<RemovedEvent>& removed);

    box::Box* m_box;
    QString m_writeError;
};
