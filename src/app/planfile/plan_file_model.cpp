#include "plan_file_model.h"

#include "formats/ical_calendar.h"
#include "formats/plan_csv.h"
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
    QString error;           // a refusal's text; empty on success
};

QString exportFile(const QList<PlanEvent>& events, const QString& path,
                   PlanFileModel::Format format, const QDateTime& stamp)
{
    QByteArray bytes;
    if (format == PlanFileModel::Csv) {
        bytes = plan_csv::write(events);
    } else {
        QString error;
        const auto text = ical::writeCalendar(events, stamp, &error);
        if (!text)
            return error;
        bytes = *text;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}

Outcome importFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, file.errorString()};
    ical::IcalError error;
    const auto items = ical::readCalendar(file.readAll(), &error);
    if (!items) {
        return {{},
                error.line > 0 ? QStringLiteral("第 %1 行：%2").arg(error.line).arg(error.reason)
                               : error.reason};
    }
    Outcome outcome;
    for (const ical::IcalItem& item : *items)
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
    if (m_busy)
        return;
    setBusy(true);
    ProviderScope* scope = ProviderScope::current();
    const QList<PlanEvent> events = scope->planEvents().state();
    const QDateTime stamp = scope->clock()();
    const QString path = withSuffix(file.toLocalFile(), format);
    QPointer<PlanFileModel> self(this);
    QThreadPool::globalInstance()->start([self, events, path, format, stamp] {
        const QString error = exportFile(events, path, format, stamp);
        QMetaObject::invokeMethod(self, [self, error, count = events.size()] {
            if (self)
                self->finish(error.isEmpty() ? QStringLiteral("已导出 %1 个事件").arg(count)
                                             : QStringLiteral("导出失败：%1").arg(error));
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
                self->applyImport(outcome.events);
            else
                self->finish(QStringLiteral("无法导入：%1").arg(outcome.error));
        });
    });
}

QUrl PlanFileModel::folder() const
{
    return QUrl::fromLocalFile(appDocumentsDirectory());
}

void PlanFileModel::applyImport(const QList<PlanEvent>& events)
{
    const QString imported = QStringLiteral("已导入 %1 个事件").arg(events.size());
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
                self->finish(QStringLiteral("导入失败：%1").arg(error));
        });
}

void PlanFileModel::setBusy(bool busy)
{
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
