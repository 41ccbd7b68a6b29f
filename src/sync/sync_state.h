#pragma once

#include "boxstore/box.h"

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
// version of it, and a digest of its content then. Other clients' properties travel along.
struct SyncRecord
{
    QString href;
    QByteArray etag;
    QByteArray digest;
    QString extras;
};

// The "sync_state" box beside the plan: the settings (integer key 0), the server's sync token
// (key 1) and one record per synced event under its id. Local changes are found by comparing
// the plan with the records, so nothing has to be logged when the plan changes.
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

    // Waits until the writes so far are on disk; false with the error when one failed.
    bool flush(QString* error);

private:
    box::Box::Done noteFailure();

    box::Box* m_box;
    QString m_writeError;
};
