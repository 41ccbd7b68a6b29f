#pragma once

#include "support/scratch_app.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class AppSync;

// What Quick Tests stand on: real boxes in a temporary documents folder behind the app's
// providers, a clock the test sets, and helpers to put plan events in and read them back.
// Reachable from QML as the singleton QmlTestFixture of the module OrvelleTest.
class QmlTestFixture : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
public:
    QmlTestFixture();
    ~QmlTestFixture() override;

    QDateTime now() const { return m_now; }
    void setNow(const QDateTime& now);

    // Deletes every plan event and setting, selects today and waits until that is on disk.
    Q_INVOKABLE void reset();
    // Adds a plan event from its fields by name (dates as JS Dates; streakDates a list;
    // habitExceptions {"yyyy-MM-dd": {startTime, endTime}}); returns its id once stored.
    Q_INVOKABLE QString addEvent(const QVariantMap& fields);
    // The stored fields of an event by name, or an empty map when it is not stored.
    Q_INVOKABLE QVariantMap event(const QString& id);
    Q_INVOKABLE int eventCount();
    // The temporary documents folder that holds the boxes, for files a test writes.
    Q_INVOKABLE QUrl documentsFolder() const { return QUrl::fromLocalFile(m_app.documents()); }
    // Waits until every started write is on disk and its completion has run.
    Q_INVOKABLE void flush();
    // How many popups (dialogs, menus, sheets) exist among the descendants of `root`.
    Q_INVOKABLE int popupCount(QObject* root) const;

signals:
    void nowChanged();

private:
    QDateTime m_now; // before m_app, whose clock reads it
    ScratchApp m_app;
    std::unique_ptr<AppSync> m_sync; // the "同步" dialog's, never set up: it sends nothing
};
