/*
 * Runs export and import on the global thread pool and reports the result back on the model's own
 * thread. exportTo and importFrom do nothing while busy, and otherwise copy what the worker needs
 * (events, clock time, path) into its lambda. The result comes back through invokeMethod, and a
 * QPointer check makes a model destroyed meanwhile ignore it. An import that reads cleanly becomes
 * one planHistory change. busy is cleared only when that change reports back, or at once on a
 * refusal or an export.
 */
#include "plan_file_model.h"

#include "formats/ical_calendar.h"
#include "formats/plan_csv.h"
#include "plan_file_messages.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "services/app_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>

namespace {

struct Outcome
{
    QList<PlanEvent> events; // read by an import
    int merged = 0;          // components that repeated an earlier one's UID
    QString error;           // a refusal's reason; empty on success
};

// The reason an export failed, or nothing.
QString exportFile(const QList<PlanEvent>& events, const QString& path,
                   PlanFileModel::Format format, const QDateTime& stamp)
{
    QByteArray bytes;
    if (format == PlanFileModel::Csv) {
        bytes = plan_csv::write(events);
    } else {
        ical::IcalError error;
        // The stamp is the clock time read on the interface thread before the worker started.
        const auto text = ical::writeCalendar(events, stamp, &error);
        if (!text)
            return plan_file_messages::icalErrorText(error);
        bytes = *text;
    }
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any earlier
    // file in place. The errorString of the first failing step becomes the reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

Outcome importFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, 0, file.errorString()};
    ical::IcalError error;
    // Reads the whole file at once. Any read error refuses the import as a whole, so no events
    // come back.
    const auto reading = ical::readCalendar(file.readAll(), &error);
    if (!reading)
        return {{}, 0, plan_file_messages::icalErrorText(error)};
    Outcome outcome;
    outcome.merged = reading->merged;
    // Only each item's event is kept; the rest of the item is dropped here.
    for (const ical::IcalItem& item : reading->items)
        outcome.events.append(item.event);
    return outcome;
}

// The format's suffix, in place of the other format's: a dialog may have added the suffix of
// the filter it showed first before the user chose the other one.
QString withSuffix(const QString& path, PlanFileModel::Format format)
{
    const bool csv = format == PlanFileModel::Csv;
    const QString suffix = csv ? QStringLiteral("csv") : QStringLiteral("ics");
    const QString other = csv ? QStringLiteral("ics") : QStringLiteral("csv");
    // For Csv, plan.csv is kept, plan.ics becomes plan.csv, plan.txt becomes plan.txt.csv, and a
    // path with no suffix gains .csv. The comparison ignores case, so plan.ICS also becomes
    // plan.csv.
    const QString given = QFileInfo(path).suffix();
    if (given.compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    if (given.compare(other, Qt::CaseInsensitive) == 0)
        return path.chopped(other.size()) + suffix;
    return path + QLatin1Char('.') + suffix;
}

} // namespace

void PlanFileModel::exportTo(const QUrl& file, Format format)
{
    // A second request while one is running is dropped without a finished signal.
    if (m_busy)
        return;
    setBusy(true);
    ProviderScope* scope = ProviderScope::current();
    // The events, time and path are read here on the interface thread and copied into the worker
    // lambda, so the worker never touches a provider.
    const QList<PlanEvent> events = scope->planEvents().state();
    const QDateTime stamp = scope->clock()();
    const QString path = withSuffix(file.toLocalFile(), format);
    QPointer<PlanFileModel> self(this);
    QThreadPool::globalInstance()->start([self, events, path, format, stamp] {
        const QString error = exportFile(events, path, format, stamp);
        // The count comes from the copied list, so the success message counts exactly the events
        // that were written.
        QMetaObject::invokeMethod(self, [self, error, count = events.size()] {
            if (self)
                self->finish(error.isEmpty() ? plan_file_messages::exported(count)
                                             : plan_file_messages::exportFailed(error));
        });
    });
}

void PlanFileModel::importFrom(const QUrl& file)
{
    if (m_busy)
        return;
    setBusy(true);
    QPointer<PlanFileModel> self(this);
    QThreadPool::globalInstance()->start([self, path = file.toLocalFile()] {
        const Outcome outcome = importFile(path);
        QMetaObject::invokeMethod(self, [self, outcome] {
            if (!self)
                return;
            if (outcome.error.isEmpty())
                self->applyImport(outcome.events, outcome.merged);
            else
                self->finish(plan_file_messages::importRefused(outcome.error));
        });
    });
}

QUrl PlanFileModel::folder() const
{
    return QUrl::fromLocalFile(appDocumentsDirectory());
}

void PlanFileModel::applyImport(const QList<PlanEvent>& events, int merged)
{
    // The same sentence serves as the history step's text and as the snack bar's message.
    const QString imported = plan_file_messages::imported(events.size(), merged);
    QPointer<PlanFileModel> self(this);
    // The snack bar below names it, so the undo snack bar stays silent.
    ProviderScope::current()->planHistory().change(
        imported, events, {}, PlanHistory::Notice::shownByView,
        [self, imported](const QString& error) {
            if (!self)
                return;
            if (error.isEmpty())
                self->finish(imported, true);
            else
                self->finish(plan_file_messages::importFailed(error));
        });
}

void PlanFileModel::setBusy(bool busy)
{
    // Emits busyChanged only on a real change.
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void PlanFileModel::finish(const QString& message, bool undoable)
{
    setBusy(false);
    emit finished(message, undoable);
}
