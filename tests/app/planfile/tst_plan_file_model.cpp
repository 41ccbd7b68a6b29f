/*
 * Drives PlanFileModel end to end over a ScratchApp, a real set of boxes behind a fixed clock, and
 * checks the snack bar text that its finished signal carries. Exports write .ics or .csv files
 * that are read back or imported into a second app. Imports are checked for a single publish of
 * the event store, a single undo step, a merged repeated UID, and no change at all when the file
 * is refused. The helpers wait on signals, so each step sees the work started before it has
 * finished.
 */
#include "app/planfile/plan_file_model.h"
#include "providers/plan_history.h"
#include "providers/plan_provider.h"
#include "support/plan_event_fields.h"
#include "support/scratch_app.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The clock every ScratchApp here reads, so results do not depend on the day the tests run.
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 0));

// A local time in December 2026; at(17, 15) is 2026-12-17 15:00.
QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0));
}

// Runs one export or import and returns the snack bar's text.
template<typename Start> QString finished(PlanFileModel& model, Start start)
{
    // The spy must exist before start() runs, or a finished signal emitted during start() would be
    // missed.
    QSignalSpy spy(&model, &PlanFileModel::finished);
    start();
    // On a 30 s timeout the placeholder text makes the caller's QCOMPARE fail and show it, rather
    // than the test hanging.
    if (!spy.wait(30000))
        return u"(no answer)"_s;
    // Only the first argument, the message, is returned; the second is not looked at here.
    return spy.takeFirst().at(0).toString();
}

// Applies events through the store and waits for it to publish, so later reads see them. A failing
// QVERIFY here only returns from this helper, and the calling test goes on.
void addEvents(PlanEventsNotifier& store, const QList<PlanEvent>& events)
{
    QSignalSpy published(&store, &PlanEventsNotifier::stateChanged);
    store.applyChanges(events, {});
    QVERIFY(published.wait(10000));
}

// Returns the written file's path, or an empty string when opening or writing fails, which the
// undo test checks with isEmpty.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return file.fileName();
}

// The whole published plan, field by field.
QMap<QString, QVariantMap> planOf(ScratchApp& app)
{
    // Flushes the box first so pending writes have finished before the published state is read.
    app.boxes().planEvents->flush();
    QMap<QString, QVariantMap> byId;
    // Keyed by id, so two plans compare equal whatever order the store lists the events in.
    for (const PlanEvent& e : app.scope().planEvents().state())
        byId.insert(e.id(), planEventFields(e));
    return byId;
}

} // namespace

class TestPlanFileModel : public QObject
{
    Q_OBJECT

private slots:
    void exportedCalendarImportsIntoAnotherPlanWithOnePublish();
    void anImportIsOneUndoStep();
    void exportsCsvAndAddsTheSuffix();
    void refusedExportLeavesTheFileAlone();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void aRepeatedUidIsOneEvent();
};

// Exports two events from one app and imports the file into another that already holds a and kept.
// The import must replace a's title, add b with its streak dates, keep kept, and publish the store
// once for the whole file.
void TestPlanFileModel::exportedCalendarImportsIntoAnotherPlanWithOnePublish()
{
    QTemporaryDir files;
    const QString path = files.filePath(u"plan.ics"_s);
    const QList<PlanEvent> events = {
        PlanEvent({.id = u"a"_s, .title = u"开会"_s, .startTime = at(17, 15), .isUrgent = true}),
        PlanEvent({.id = u"b"_s,
                   .title = u"晨跑"_s,
                   .startTime = at(1, 0),
                   .isImportant = true,
                   .isHabit = true,
                   .streakDates = QList<QDateTime>{at(2, 0)}}),
    };
    {
        // Scoped so the source app and its model are gone before the target app opens.
        ScratchApp source([] { return kNow; });
        QVERIFY2(source.isOpen(), qPrintable(source.error()));
        addEvents(source.scope().planEvents(), events);
        PlanFileModel model;
        QCOMPARE(
            finished(model, [&] { model.exportTo(QUrl::fromLocalFile(path), PlanFileModel::Ics); }),
            u"已导出 2 个事件"_s);
        // The model must already be idle by the time finished has been seen.
        QVERIFY(!model.busy());
    }

    ScratchApp target([] { return kNow; });
    QVERIFY2(target.isOpen(), qPrintable(target.error()));
    PlanEventsNotifier& store = target.scope().planEvents();
    // a is present with another title so the import must overwrite it; kept is not in the file and
    // must survive.
    addEvents(store, {PlanEvent({.id = u"a"_s, .title = u"旧的"_s}),
                      PlanEvent({.id = u"kept"_s, .title = u"留着"_s})});
    // Made after the seeding publish, so only the import's publishes are counted.
    QSignalSpy published(&store, &PlanEventsNotifier::stateChanged);
    PlanFileModel model;
    QCOMPARE(finished(model, [&] { model.importFrom(QUrl::fromLocalFile(path)); }),
             u"已导入 2 个事件"_s);
    QCOMPARE(published.size(), 1);
    // Three events: a and b from the file plus kept.
    QCOMPARE(store.count(), 3);
    QCOMPARE(store.find(u"a"_s)->title(), u"开会"_s);
    QCOMPARE(store.find(u"b"_s)->streakDates(), events[1].streakDates());
    QVERIFY(store.find(u"kept"_s));
}

// Imports a file that replaces meeting and adds new, then checks that one undo restores the plan
// field for field and one redo brings the import back.
void TestPlanFileModel::anImportIsOneUndoStep()
{
    ScratchApp app([] { return kNow; });
    QVERIFY2(app.isOpen(), qPrintable(app.error()));
    // "meeting" is replaced by the import, with every field of its own set.
    addEvents(app.scope().planEvents(), {PlanEvent({.id = u"meeting"_s,
                                                    .title = u"旧的会"_s,
                                                    .startTime = at(16, 9),
                                                    .endTime = at(16, 10),
                                                    .location = u"家"_s,
                                                    .isImportant = true,
                                                    .isCompleted = true,
                                                    .sortOrder = 7}),
                                         PlanEvent({.id = u"kept"_s, .title = u"留着"_s})});
    QTemporaryDir files;
    const QString path =
        writeFile(files, u"plan.ics"_s,
                  "BEGIN:VCALENDAR\r\nPRODID:-//t//EN\r\nVERSION:2.0\r\n"
                  "BEGIN:VTODO\r\nUID:meeting\r\nSUMMARY:开会\r\nDUE:20261217T080000Z\r\n"
                  "END:VTODO\r\nBEGIN:VTODO\r\nUID:new\r\nSUMMARY:写周报\r\nEND:VTODO\r\n"
                  "END:VCALENDAR\r\n");
    QVERIFY(!path.isEmpty());
    // Taken before the import so undo can be compared with it field by field.
    const auto before = planOf(app);
    PlanHistory& history = app.scope().planHistory();
    QSignalSpy recorded(&history, &PlanHistory::recorded);
    PlanFileModel model;
    QSignalSpy finished(&model, &PlanFileModel::finished);

    model.importFrom(QUrl::fromLocalFile(path));
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first(), (QVariantList{u"已导入 2 个事件"_s, true}));
    QCOMPARE(recorded.size(), 0); // its own snack bar names it
    const auto after = planOf(app);
    // meeting, kept and new.
    QCOMPARE(after.size(), 3);
    QCOMPARE(after[u"meeting"_s][u"title"_s].toString(), u"开会"_s);

    history.undo();
    QCOMPARE(planOf(app), before);
    // Nothing left to undo after one undo shows the whole import was recorded as a single step.
    QVERIFY(!history.canUndo());
    history.redo();
    QCOMPARE(planOf(app), after);
}

// Exports as CSV to a path with no suffix and then to one ending in .ics, and checks that both
// files end in .csv.
void TestPlanFileModel::exportsCsvAndAddsTheSuffix()
{
    ScratchApp app([] { return kNow; });
    QVERIFY2(app.isOpen(), qPrintable(app.error()));
    // The comma in the title must be quoted in the CSV, as the row check below shows.
    addEvents(app.scope().planEvents(), {PlanEvent({.id = u"a"_s, .title = u"a, b"_s})});
    QTemporaryDir files;
    PlanFileModel model;
    QCOMPARE(finished(model,
                      [&] {
                          model.exportTo(QUrl::fromLocalFile(files.filePath(u"plan"_s)),
                                         PlanFileModel::Csv);
                      }),
             u"已导出 1 个事件"_s);
    QFile csv(files.filePath(u"plan.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // Header, one row, and the empty piece after the final newline make three.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("\xEF\xBB\xBF"
                                "id,title,"));
    // The title is quoted because of its comma, and the fields the event does not set stay empty.
    QVERIFY(lines[1].startsWith("a,\"a, b\",,,,false,"));

    // The save dialog gave the first filter's suffix before CSV was chosen.
    QCOMPARE(finished(model,
                      [&] {
                          model.exportTo(QUrl::fromLocalFile(files.filePath(u"sheet.ics"_s)),
                                         PlanFileModel::Csv);
                      }),
             u"已导出 1 个事件"_s);
    // Only the two .csv files exist: neither a file named plan nor one named sheet.ics was
    // written.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files),
             (QStringList{u"plan.csv"_s, u"sheet.csv"_s}));
}

// A time iCalendar cannot hold refuses the whole export before the file is touched.
void TestPlanFileModel::refusedExportLeavesTheFileAlone()
{
    ScratchApp app([] { return kNow; });
    QVERIFY2(app.isOpen(), qPrintable(app.error()));
    // far's deadline in the year 3001 is past what iCalendar can hold, so the whole export fails,
    // and the valid event a is not written either.
    addEvents(app.scope().planEvents(),
              {PlanEvent({.id = u"a"_s, .title = u"今天"_s, .startTime = at(17, 9)}),
               PlanEvent({.id = u"far"_s,
                          .title = u"千年之约"_s,
                          .isCountdown = true,
                          .deadline = QDateTime(QDate(3001, 1, 1), QTime(0, 0))})});
    QTemporaryDir files;
    const QString path = files.filePath(u"plan.ics"_s);
    QFile earlier(path);
    // 14 is the length of "earlier export"; the file exists first so its content can be checked
    // afterwards.
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier export") == 14);
    earlier.close();

    PlanFileModel model;
    QCOMPARE(
        finished(model, [&] { model.exportTo(QUrl::fromLocalFile(path), PlanFileModel::Ics); }),
        u"导出失败：事件“千年之约”：截止时间 超出了 iCalendar 能保存的 1 至 3000 年"_s);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier export"));
    // No temporary or partial file is left beside it either.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files), QStringList{u"plan.ics"_s});
}

// Three files that an import must refuse, each with its exact message: a value that cannot be
// read, a JSON file that is not iCalendar at all, and nesting far past the limit.
void TestPlanFileModel::refusedFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("malformed")
        << QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:new\r\nDUE:soon\r\nEND:VTODO\r\n"
                      "END:VCALENDAR\r\n")
        << u"无法导入：第 4 行：DUE 的值无法读取"_s;
    QTest::newRow("a JSON backup")
        << QByteArray("{\"plan_events\":[]}")
        << u"无法导入：第 1 行：“{\"plan_events\":[]}”不是“名称:值”形式的行"_s;
    QByteArray deep = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < 20000; ++i)
        deep += "BEGIN:VTODO\r\n";
    QTest::newRow("components nested 20 000 deep")
        << deep << u"无法导入：第 17 行：组件嵌套超过 16 层"_s;
}

// Each refused file must leave the store unpublished, its one event in place, the model idle and
// nothing to undo.
void TestPlanFileModel::refusedFileChangesNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    ScratchApp app([] { return kNow; });
    QVERIFY2(app.isOpen(), qPrintable(app.error()));
    PlanEventsNotifier& store = app.scope().planEvents();
    addEvents(store, {PlanEvent({.id = u"kept"_s, .title = u"留着"_s})});
    QTemporaryDir files;
    QFile file(files.filePath(u"bad.ics"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();

    // Made after seeding so the seeding's own publish is not counted.
    QSignalSpy published(&store, &PlanEventsNotifier::stateChanged);
    PlanFileModel model;
    QCOMPARE(finished(model, [&] { model.importFrom(QUrl::fromLocalFile(file.fileName())); }),
             message);
    QCOMPARE(published.size(), 0);
    QCOMPARE(store.count(), 1);
    QVERIFY(!model.busy());
    QVERIFY(!app.scope().planHistory().canUndo());
}

// The snack bar counts what lands in the plan and says that a repeated UID was merged.
void TestPlanFileModel::aRepeatedUidIsOneEvent()
{
    ScratchApp app([] { return kNow; });
    QVERIFY2(app.isOpen(), qPrintable(app.error()));
    PlanEventsNotifier& store = app.scope().planEvents();
    QTemporaryDir files;
    // Both VTODOs carry UID dup; the checks below expect the later summary to win.
    const QString path = writeFile(files, u"twice.ics"_s,
                                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
                                   "BEGIN:VTODO\r\nUID:dup\r\nSUMMARY:早的\r\nEND:VTODO\r\n"
                                   "BEGIN:VTODO\r\nUID:dup\r\nSUMMARY:晚的\r\nEND:VTODO\r\n"
                                   "END:VCALENDAR\r\n");
    PlanFileModel model;
    QCOMPARE(finished(model, [&] { model.importFrom(QUrl::fromLocalFile(path)); }),
             u"已导入 1 个事件（1 个重复的 UID 已合并）"_s);
    // The two entries with the same UID become one event.
    QCOMPARE(store.count(), 1);
    QCOMPARE(store.find(u"dup"_s)->title(), u"晚的"_s);
}

QTEST_GUILESS_MAIN(TestPlanFileModel)
#include "tst_plan_file_model.moc"
