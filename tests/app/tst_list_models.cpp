// Every list model the views show, checked by Qt's model tester while the store, the selected
// day or the model's own operations change its rows: the signals must match the rows.
#include "app/ai/ai_confirmation_model.h"
#include "app/ai/ai_model_choices.h"
#include "app/ai/ai_planning_model.h"
#include "app/ai/ai_settings_model.h"
#include "app/board/quadrant_cell_model.h"
#include "app/calendar/calendar_model.h"
#include "app/calendar/calendar_page_model.h"
#include "app/editing/reminder_settings_model.h"
#include "app/records/completed_tasks_model.h"
#include "app/records/countdown_list_model.h"
#include "app/records/habit_streaks_model.h"
#include "app/search/search_results_model.h"
#include "app/shell/date_strip_model.h"
#include "app/timeline/timeline_model.h"
#include "providers/plan_provider.h"
#include "providers/selected_date_provider.h"
#include "support/scratch_app.h"
#include "support/scripted_http_server.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// The clock that every scratch app in these tests reads.
const QDateTime kNow(QDate(2025, 3, 10), QTime(9, 0));

QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0));
}

// The change a test row applies after the tester is attached. Each subject maps it to its own
// action.
enum class Operation
{
    AsBuilt, // nothing but the tester's checks of the model as it was made
    Add,
    Delete,
    Toggle,
    ChangeDay,
};

// One event of each kind a list shows: an open task on the selected day, a habit checked in
// yesterday, a countdown and a task completed yesterday.
QList<PlanEvent> eventsOfEachKind(const QString& tag)
{
    // All four events are important and urgent, so they match the board's ImportantUrgent cell.
    // The tag prefixes each id, so the set can be added twice without two events sharing an id.
    // The untagged ids "task" and "habit" are the ones the Toggle operation looks up.
    return {
        PlanEvent({.id = tag + "task",
                   .title = "task",
                   .startTime = at(10, 10),
                   .endTime = at(10, 11),
                   .isImportant = true,
                   .isUrgent = true}),
        PlanEvent({.id = tag + "habit",
                   .title = "habit",
                   .startTime = at(1, 7),
                   .endTime = at(1, 8),
                   .isImportant = true,
                   .isUrgent = true,
                   .isHabit = true,
                   .streakDates = QList<QDateTime>{at(9, 0)}}),
        PlanEvent({.id = tag + "countdown",
                   .title = "countdown",
                   .isImportant = true,
                   .isUrgent = true,
                   .isCountdown = true,
                   .deadline = at(13, 18)}),
        PlanEvent({.id = tag + "done",
                   .title = "done",
                   .startTime = at(9, 14),
                   .endTime = at(9, 15),
                   .isImportant = true,
                   .isUrgent = true,
                   .isCompleted = true}),
    };
}

// Writes the events and returns once the store has published every write.
void addAll(PlanEventsNotifier& store, const QList<PlanEvent>& events)
{
    // The spy exists before the first write. QTRY_COMPARE keeps the event loop running until every
    // addEvent has been published, or the check times out and fails.
    QSignalSpy published(&store, &PlanEventsNotifier::stateChanged);
    for (const PlanEvent& event : events)
        store.addEvent(event);
    QTRY_COMPARE(published.count(), events.size());
}

// The plan's side of an operation; returns once the store has published every write.
void changeThePlan(ScratchApp& app, Operation operation)
{
    PlanEventsNotifier& store = app.scope().planEvents();
    QSignalSpy published(&store, &PlanEventsNotifier::stateChanged);
    // The number of publications the plan's side must see before returning. AsBuilt and ChangeDay
    // write nothing, so they wait for zero.
    qsizetype writes = 0;
    switch (operation) {
    case Operation::AsBuilt:
        break;
    case Operation::Add:
        // Add returns at once because addAll has already waited for its four writes, so the spy
        // above is not consulted.
        addAll(store, eventsOfEachKind("new-"));
        return;
    case Operation::Delete:
        // Only the untagged copies are deleted. The "kept-" copies the test added stay in the
        // store, so every list still has rows afterwards.
        for (const PlanEvent& event : eventsOfEachKind({}))
            store.deleteEvent(event);
        writes = 4;
        break;
    case Operation::Toggle:
        // One write completes the open task and another checks the habit in for the 10th.
        store.toggleComplete(*store.find("task"));
        store.toggleComplete(*store.find("habit"), at(10, 0));
        writes = 2;
        break;
    case Operation::ChangeDay:
        // A change of day goes through the selected-date provider, not the store, so no write is
        // counted.
        app.scope().selectedDate().setValue(at(11, 0));
        break;
    }
    QTRY_COMPARE(published.count(), writes);
}

// Builds one server-sent-event line in the streaming chat-completion shape: "data: ", then a chunk
// whose first choice carries a content delta, then a blank line.
QByteArray replyLine(const QString& content)
{
    const QJsonObject delta{{"content", content}};
    const QJsonObject chunk{{"choices", QJsonArray{QJsonObject{{"delta", delta}}}}};
    return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
}

// A model under test and how each operation reaches it.
struct Subject
{
    // Owns the model for the whole row. The tester and the operate closures keep raw pointers into
    // it.
    std::unique_ptr<QAbstractItemModel> model;
    // Applies one Operation, either to the model directly or through the app's store and selected
    // day.
    std::function<void(Operation)> operate;
};

// Calls componentComplete before handing the model back, as a QML engine would after setting its
// properties. The reminder settings, date strip, calendar page, AI models and model choices are
// used without it.
template<typename Model> std::unique_ptr<Model> completed(std::unique_ptr<Model> model)
{
    model->componentComplete();
    return model;
}

} // namespace

Q_DECLARE_METATYPE(Operation)

class TestListModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signalsMatchTheRows_data();
    void signalsMatchTheRows();

private:
    // Builds the named model over the app and says how each operation reaches it. An unknown name
    // stops the whole run.
    Subject subject(const QString& name, ScratchApp& app);

    // A private home that the environment points at for the whole test case, so the AI settings
    // read and write only here.
    QTemporaryDir m_home;
    // A local HTTP server that the AI base URL points at. It answers with the scripted stream set
    // in initTestCase.
    ScriptedHttpServer m_aiServer;
};

void TestListModels::initTestCase()
{
    // The AI settings read the environment and a private home; there is no secret store.
    QVERIFY(m_home.isValid());
    // HOME and XDG_CONFIG_HOME both move into the temporary folder, so settings paths from either
    // variable land there.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_home.path() + "/no-bus").toUtf8());
    // The AI base URL is the scripted server, so the conversation row talks only to this process.
    qputenv("ORVELLE_AI_BASE_URL", m_aiServer.baseUrl().toString().toUtf8());
    qputenv("ORVELLE_API_KEY", "sk-qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxc");
    // The scripted reply streams a short text, then a fenced JSON list of two titled items, then
    // the end marker.
    ScriptedResponse reply;
    reply.chunks = {replyLine("好的"),
                    replyLine("```json\n[{\"title\": \"a\"}, {\"title\": \"b\"}]\n```"),
                    "data: [DONE]\n\n"};
    m_aiServer.setResponse(reply);
}

void TestListModels::signalsMatchTheRows_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<Operation>("operation");
    // Whether the operation is meant to reach the model at all.
    QTest::addColumn<bool>("changes");

    const auto row = [](const char* model, const char* operationName, Operation operation,
                        bool changes) {
        QTest::addRow("%s: %s", model, operationName)
            << QString::fromUtf8(model) << operation << changes;
    };
    const QList<std::pair<Operation, const char*>> storeOperations{
        {Operation::Add, "add"},
        {Operation::Delete, "delete"},
        {Operation::Toggle, "toggle"},
        {Operation::ChangeDay, "change of day"}};
    // The board cell, the calendar day list and the timeline follow both the plan and the selected
    // day, so every operation must reach them.
    for (const char* model : {"board cell", "calendar day list", "timeline"}) {
        for (const auto& [operation, name] : storeOperations)
            row(model, name, operation, true);
    }
    // The records tab and the search do not follow the selected day.
    for (const char* model : {"completed tasks", "habits", "countdowns", "search"}) {
        for (const auto& [operation, name] : storeOperations)
            row(model, name, operation, operation != Operation::ChangeDay);
    }
    // In the rows below, the operation mostly just names the row. Apart from AI confirmation,
    // these subjects' operate closures ignore the Operation passed in. Rows marked false expect
    // the tester's checks alone to cause no reset, insertion, removal or data change.
    row("timeline window", "scroll", Operation::AsBuilt, true);
    row("completed tasks, fetched to the end", "as built", Operation::AsBuilt, false);
    row("reminder settings", "toggle", Operation::Toggle, true);
    row("date strip", "change of day", Operation::ChangeDay, true);
    row("calendar page", "change of day", Operation::ChangeDay, true);
    row("AI confirmation", "add", Operation::Add, true);
    row("AI confirmation", "toggle", Operation::Toggle, true);
    row("AI confirmation", "delete", Operation::Delete, true);
    row("AI conversation", "add", Operation::Add, true);
    row("AI model choices", "as built", Operation::AsBuilt, false);
}

Subject TestListModels::subject(const QString& name, ScratchApp& app)
{
    // The default route: the operation changes the app's store or selected day through
    // changeThePlan, which returns after every write is published.
    const auto byTheStore = [&app](Operation operation) { changeThePlan(app, operation); };
    if (name == "board cell") {
        auto model = std::make_unique<QuadrantCellModel>();
        // Every fixture event is important and urgent, which matches this cell.
        model->setQuadrant(QuadrantEnum::ImportantUrgent);
        return {completed(std::move(model)), byTheStore};
    }
    if (name == "calendar day list")
        return {completed(std::make_unique<CalendarModel>()), byTheStore};
    if (name == "timeline")
        return {completed(std::make_unique<TimelineModel>()), byTheStore};
    if (name == "timeline window") {
        // Scrolled down, back up over cards that overlap in lanes, then to all 24 hours.
        auto model = completed(std::make_unique<TimelineModel>());
        // The closure keeps a raw pointer, while ownership moves into the Subject, which lives
        // until the row ends.
        TimelineModel* timeline = model.get();
        // "beside" runs 10:00 to 12:00 and overlaps both fixture tasks at 10:00 to 11:00, so the
        // cards must share lanes. "late" starts at 21:00 and only comes into range in the later
        // windows.
        addAll(app.scope().planEvents(),
               {PlanEvent({.id = "beside",
                           .title = "beside",
                           .startTime = at(10, 10),
                           .endTime = at(10, 12)}),
                PlanEvent({.id = "late", .title = "late", .startTime = at(10, 21)})});
        return {std::move(model), [timeline](Operation) {
                    // Each pair sets the first hour and then the last hour, so the model also
                    // passes through windows in between. Going from {16, 23} to {9, 11}, for
                    // example, first gives 9 to 23 and then 9 to 11. Going from {11, 19} to {7,
                    // 10} gives 7 to 19 before 7 to 10.
                    for (const auto& [first, last] :
                         {std::pair{0, 3}, {16, 23}, {9, 11}, {11, 19}, {7, 10}, {0, 23}}) {
                        timeline->setFirstHour(first);
                        timeline->setLastHour(last);
                    }
                }};
    }
    if (name == "completed tasks, fetched to the end") {
        // More days of history than one batch, which the tester fetches to the end as it
        // checks the rows. (Qt 6.4's tester runs its checks on a reset before it ends the reset
        // in its own books, so a fetch then reads as rows inserted during the reset: the writes
        // are left to the rows above, whose lists fit in one batch.)
        QList<PlanEvent> history;
        // Three batches of completed tasks spread over days 1 to 9 and hours 9 to 13. For example,
        // i = 10 gives 2 March at 09:00.
        for (int i = 0; i < 3 * int(CompletedTasksModel::kBatch); ++i)
            history.append(PlanEvent({.id = QStringLiteral("old%1").arg(i),
                                      .title = "old",
                                      .startTime = at(1 + i % 9, 9 + i % 5),
                                      .isCompleted = true}));
        addAll(app.scope().planEvents(), history);
        auto model = completed(std::make_unique<CompletedTasksModel>());
        // Before the tester comes, the model holds only its first days.
        const bool firstDaysOnly = model->canFetchMore({});
        CompletedTasksModel* list = model.get();
        return {std::move(model), [list, firstDaysOnly](Operation) {
                    // This check runs inside operate, after the tester has attached. By then the
                    // tester has fetched everything, so no more can be fetched and every row is
                    // present.
                    QVERIFY(firstDaysOnly);
                    // The history, and the done task and the check-in of each kind, twice.
                    QVERIFY(!list->canFetchMore({}));
                    QCOMPARE(list->rowCount(), 3 * CompletedTasksModel::kBatch + 4);
                }};
    }
    if (name == "completed tasks")
        return {completed(std::make_unique<CompletedTasksModel>()), byTheStore};
    if (name == "habits")
        return {completed(std::make_unique<HabitStreaksModel>()), byTheStore};
    if (name == "countdowns")
        return {completed(std::make_unique<CountdownListModel>()), byTheStore};
    if (name == "search") {
        auto model = std::make_unique<SearchResultsModel>();
        model->setQuery("T");
        return {completed(std::move(model)), byTheStore};
    }
    if (name == "reminder settings") {
        auto model = std::make_unique<ReminderSettingsModel>();
        ReminderSettingsModel* rules = model.get();
        // Flips rule 2 and waits until the row reads the new value, so the row must exist, meaning
        // the model needs at least three rules.
        return {std::move(model), [rules](Operation) {
                    const bool enabled =
                        rules->index(2).data(ReminderSettingsModel::ReminderEnabledRole).toBool();
                    rules->setReminderEnabled(2, !enabled);
                    QTRY_COMPARE(
                        rules->index(2).data(ReminderSettingsModel::ReminderEnabledRole).toBool(),
                        !enabled);
                }};
    }
    if (name == "date strip") {
        auto model = std::make_unique<DateStripModel>();
        DateStripModel* strip = model.get();
        // Moves the strip's window to a day 400 days after the 10th.
        return {std::move(model),
                [strip](Operation) { strip->resetWindow(at(10, 0).addDays(400)); }};
    }
    if (name == "calendar page") {
        auto model = std::make_unique<CalendarPageModel>();
        CalendarPageModel* page = model.get();
        // The page starts on 10 March before the tester attaches. The operation moves it to 10
        // April.
        page->setPageDay(at(10, 0));
        return {std::move(model), [page](Operation) { page->setPageDay(at(10, 0).addMonths(1)); }};
    }
    if (name == "AI confirmation") {
        auto model = std::make_unique<AiConfirmationModel>();
        AiConfirmationModel* confirmation = model.get();
        // Starts with the four untagged events. Add replaces them with eight, Toggle flips row 1,
        // and any other operation clears the list.
        confirmation->setEvents(eventsOfEachKind({}));
        return {std::move(model), [confirmation](Operation operation) {
                    if (operation == Operation::Add)
                        confirmation->setEvents(eventsOfEachKind({}) + eventsOfEachKind("new-"));
                    else if (operation == Operation::Toggle)
                        confirmation->toggle(1);
                    else
                        confirmation->clear();
                }};
    }
    if (name == "AI conversation") {
        auto model = std::make_unique<AiPlanningModel>();
        AiPlanningModel* conversation = model.get();
        // The settings are parented to the conversation, so Qt destroys them with it.
        auto* settings = new AiSettingsModel(conversation);
        conversation->setSettings(settings);
        QSignalSpy loaded(settings, &AiSettingsModel::loaded);
        // Loading may finish before the spy is connected, hence the isLoaded check. The result of
        // the wait is not checked, so a slow load only shows up later, in sendMessage.
        if (!settings->isLoaded())
            loaded.wait(5000);
        return {std::move(model), [conversation](Operation) {
                    // Sending must add two rows at once. The test then allows up to ten seconds
                    // for the streamed reply to finish loading.
                    QVERIFY(conversation->sendMessage(QStringLiteral("帮我规划明天的行程")));
                    QCOMPARE(conversation->rowCount(), 2);
                    QTRY_VERIFY_WITH_TIMEOUT(!conversation->loading(), 10000);
                }};
    }
    if (name == "AI model choices")
        return {std::make_unique<AiModelChoices>(), [](Operation) {}};
    // qFatal aborts, so a misspelt row name ends the run instead of passing without testing
    // anything.
    qFatal("no list model named %s", qPrintable(name));
}

void TestListModels::signalsMatchTheRows()
{
    QFETCH(QString, model);
    QFETCH(Operation, operation);
    QFETCH(bool, changes);

    ScratchApp app([] { return kNow; });
    QVERIFY2(app.isOpen(), qPrintable(app.error()));
    // Two of each kind, so that a deletion leaves rows behind.
    addAll(app.scope().planEvents(), eventsOfEachKind({}) + eventsOfEachKind("kept-"));
    // A failed QTRY_COMPARE inside addAll returns only from addAll, so the failure is checked here
    // before anything else happens.
    if (QTest::currentTestFailed())
        return;

    Subject subject = this->subject(model, app);
    // Attached before the operation, the tester checks the model as built and then follows every
    // signal the operation causes. In QtTest mode its findings fail the current row.
    QAbstractItemModelTester tester(subject.model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Counts resets, insertions, removals and data changes. Moves and layout changes are not
    // counted.
    int signalled = 0;
    const auto count = [&signalled] { ++signalled; };
    QAbstractItemModel* observed = subject.model.get();
    connect(observed, &QAbstractItemModel::modelReset, this, count);
    connect(observed, &QAbstractItemModel::rowsInserted, this, count);
    connect(observed, &QAbstractItemModel::rowsRemoved, this, count);
    connect(observed, &QAbstractItemModel::dataChanged, this, count);

    subject.operate(operation);
    // Failures inside an operate closure return only from the closure, so the row must stop here.
    if (QTest::currentTestFailed())
        return;
    // Only whether anything was signalled matters. A row marked false must stay silent, and a row
    // marked true must emit at least once.
    QCOMPARE(signalled > 0, changes);
}

QTEST_MAIN(TestListModels)

#include "tst_list_models.moc"
