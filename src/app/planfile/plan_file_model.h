#pragma once

#include "models/plan_event.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The records tab's export and import: the plan's events to an iCalendar or CSV file, and the
// events of an iCalendar file into the store. Files are written and read off the interface
// thread; finished() brings the snack bar's text, and whether "撤销" can take the change back.
// An import is one step of the undo history.
class PlanFileModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // Where the file dialogs open: the documents folder, beside Orvelle's own files.
    Q_PROPERTY(QUrl folder READ folder CONSTANT)
public:
    enum Format
    {
        Ics,
        Csv,
    };
    Q_ENUM(Format)

    using QObject::QObject;

    // Writes every event to file, given the format's suffix (in place of the other format's).
    Q_INVOKABLE void exportTo(const QUrl& file, PlanFileModel::Format format);
    // Adds every event of an iCalendar file, replacing those with the same ids; a file with
    // anything Orvelle cannot read changes nothing.
    Q_INVOKABLE void importFrom(const QUrl& file);

    bool busy() const { return m_busy; }
    QUrl folder() const;

signals:
    void busyChanged();
    void finished(const QString& message, bool undoable);

private:
    // Every import into the running app passes here: one change of the store, one publish.
    void applyImport(const QList<PlanEvent>& events, int merged);
    void setBusy(bool busy);
    void finish(const QString& message, bool undoable = false);

    bool m_busy = false;
};
