/*
 * Tests the AI planning model against a local scripted HTTP server. The cases cover replies
 * streamed into their own messages, a proposal that appears once a fenced JSON block closes,
 * confirmation adding the ticked events to the plan store, blank input, missing settings, and
 * cancellation when the model is destroyed. initTestCase moves the home, config and session bus
 * into a temporary directory and installs a provider scope with a fixed clock. init clears the AI
 * environment before each test, and configuredModel sets it again for the tests that need an
 * endpoint.
 */
#include "app/ai/ai_planning_model.h"
#include "app/ai/ai_settings_model.h"
#include "providers/app_boxes.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "services/ai/ai_reply.h"
#include "support/scripted_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kKey = QStringLiteral("sk-qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxc");
// The scope's fixed clock; the request test checks that this day's date appears in the system
// prompt.
const QDateTime kNow(QDate(2025, 3, 10), QTime(9, 0));

// One streamed chunk in the event-stream form that the planning model parses.
QByteArray dataLine(const QString& content)
{
    QJsonObject delta{{QStringLiteral("content"), content}};
    QJsonObject choice{{QStringLiteral("delta"), delta}};
    QJsonObject chunk{{QStringLiteral("choices"), QJsonArray{choice}}};
    return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
}

// Every piece in order, then the done line, sent `gap` apart.
ScriptedResponse streamOf(const QStringList& pieces, std::chrono::milliseconds gap)
{
    ScriptedResponse response;
    for (const QString& piece : pieces)
        response.chunks.append(dataLine(piece));
    response.chunks.append("data: [DONE]\n\n");
    response.gap = gap;
    return response;
}

// A fenced block with one proposal that has a title, a start, an end and the important flag.
const QString kProposal = QStringLiteral("```json\n[{\"title\": \"写周报\", \"startTime\": "
                                         "\"2025-03-11 09:00\", \"endTime\": \"2025-03-11 "
                                         "10:30\", \"isImportant\": true}]\n```");

} // namespace

class TestAiPlanningModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void confirmationAddsTheTickedEventsInOrder();
    void proposalsAreReadAnewForEachConfirmation();
    void aReplyGrowsAndShowsItsProposalOnceTheBlockCloses();
    void twoRepliesStreamAtOnceEachIntoItsOwnMessage();
    void blankTextSendsNothing();
    void sendingWithoutEndpointAsksForSettings();
    void leavingTheScreenCancelsTheStream();

private:
    std::unique_ptr<AiPlanningModel> configuredModel(const QUrl& baseUrl);

    QTemporaryDir m_home;
    AppBoxes m_boxes;
    std::unique_ptr<ProviderScope> m_scope;
};

void TestAiPlanningModel::initTestCase()
{
    // A private home and no secret store: nothing of the developer's own settings is read.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toUtf8());
    // The bus address names a path inside the fresh temporary directory, where nothing listens.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + m_home.path() + "/no-bus").toUtf8());
    box::OpenError error;
    QVERIFY2(m_boxes.open(m_home.path() + "/Documents", &error), qPrintable(error.message));
    m_scope =
        std::make_unique<ProviderScope>(m_boxes.planEvents, m_boxes.settings, [] { return kNow; });
    // Stays current for the whole run; m_scope keeps it alive.
    ProviderScope::setCurrent(m_scope.get());
}

void TestAiPlanningModel::init()
{
    // Cleared before every test so one test's endpoint does not carry over into the next, in
    // particular into sendingWithoutEndpointAsksForSettings.
    qunsetenv("ORVELLE_AI_BASE_URL");
    qunsetenv("ORVELLE_API_KEY");
}

void TestAiPlanningModel::confirmationAddsTheTickedEventsInOrder()
{
    // The fenced block has no newlines around the array, and it still yields three events.
    const QList<PlanEvent> events = aireply::extractEvents(QStringLiteral(
        "```json[{\"title\": \"一\"}, {\"title\": \"二\"}, {\"title\": \"三\"}]```"));
    AiConfirmationModel confirmation;
    confirmation.setEvents(events);
    QCOMPARE(confirmation.rowCount(), 3);
    // Every row starts ticked.
    for (int row = 0; row < 3; ++row)
        QVERIFY(confirmation.index(row).data(AiConfirmationModel::SelectedRole).toBool());

    confirmation.toggle(1);
    QVERIFY(!confirmation.index(1).data(AiConfirmationModel::SelectedRole).toBool());
    // Toggling twice restores the tick, so only row 1 ends up unticked.
    confirmation.toggle(0);
    confirmation.toggle(0);
    confirmation.toggle(7); // out of range: ignored

    PlanEventsNotifier& store = m_scope->planEvents();
    const int before = store.count();
    // confirm returns the number added and empties the list. The store grows asynchronously, hence
    // QTRY_COMPARE.
    QCOMPARE(confirmation.confirm(), 2);
    QCOMPARE(confirmation.rowCount(), 0);
    QTRY_COMPARE(store.count(), before + 2);
    QCOMPARE(store.find(events.at(0).id())->title(), QStringLiteral("一"));
    QCOMPARE(store.find(events.at(2).id())->title(), QStringLiteral("三"));
    QVERIFY(!store.find(events.at(1).id()));

    // Nothing ticked: nothing added, and the count says 0.
    confirmation.setEvents(events.mid(0, 1));
    confirmation.toggle(0);
    QCOMPARE(confirmation.confirm(), 0);
}

std::unique_ptr<AiPlanningModel> TestAiPlanningModel::configuredModel(const QUrl& baseUrl)
{
    qputenv("ORVELLE_AI_BASE_URL", baseUrl.toString().toUtf8());
    qputenv("ORVELLE_API_KEY", kKey.toUtf8());
    // Created after the environment is set, because the settings read it when they are created.
    // Parented to the model so both go together.
    auto* settings = new AiSettingsModel;
    auto model = std::make_unique<AiPlanningModel>();
    settings->setParent(model.get());
    model->setSettings(settings);
    QSignalSpy loaded(settings, &AiSettingsModel::loaded);
    // Waits up to five seconds for the settings to finish loading.
    if (!settings->isLoaded())
        loaded.wait(5000);
    return model;
}

void TestAiPlanningModel::proposalsAreReadAnewForEachConfirmation()
{
    ScriptedHttpServer server;
    server.setResponse(
        streamOf({QStringLiteral("建议：\n"), kProposal}, std::chrono::milliseconds(5)));
    auto model = configuredModel(server.baseUrl());
    QVERIFY(model->sendMessage(QStringLiteral("帮我规划明天的行程")));
    QTRY_VERIFY(!model->loading());

    // The same reply confirmed twice gives two events with different ids.
    model->prepareConfirmation(1);
    const QList<PlanEvent> first = model->confirmation()->selectedEvents();
    model->prepareConfirmation(1);
    const QList<PlanEvent> second = model->confirmation()->selectedEvents();
    QCOMPARE(first.size(), 1);
    QCOMPARE(second.size(), 1);
    QVERIFY(first.first().id() != second.first().id());

    // A user message never proposes anything.
    model->prepareConfirmation(0);
    QCOMPARE(model->confirmation()->rowCount(), 0);
}

void TestAiPlanningModel::aReplyGrowsAndShowsItsProposalOnceTheBlockCloses()
{
    ScriptedHttpServer server;
    const QStringList pieces{QStringLiteral("好的，"),
                             QStringLiteral("安排如下：\n```json\n[{\"title\": "
                                            "\"写周报\", \"startTime\": "),
                             QStringLiteral("\"2025-03-11 09:00\"}]\n"), QStringLiteral("```")};
    server.setResponse(streamOf(pieces, std::chrono::milliseconds(30)));
    auto model = configuredModel(server.baseUrl());
    QSignalSpy loading(model.get(), &AiPlanningModel::loadingChanged);

    // The surrounding spaces are trimmed from the stored user text, as the check on ContentRole
    // shows.
    QVERIFY(model->sendMessage(QStringLiteral("  帮我规划明天的行程 ")));
    // The user row and an empty AI row appear as soon as the message is sent.
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(model->loading());
    const QModelIndex user = model->index(0);
    const QModelIndex reply = model->index(1);
    QCOMPARE(user.data(AiPlanningModel::RoleRole).toString(), QStringLiteral("user"));
    QCOMPARE(user.data(AiPlanningModel::ContentRole).toString(),
             QStringLiteral("帮我规划明天的行程"));
    QCOMPARE(reply.data(AiPlanningModel::RoleRole).toString(), QStringLiteral("ai"));
    QCOMPARE(reply.data(AiPlanningModel::ContentRole).toString(), QString());

    // Piece by piece: the open block is text until its closing fence arrives.
    const auto proposalsOf = [](const QModelIndex& at) {
        return qvariant_cast<AiProposalModel*>(at.data(AiPlanningModel::ProposalsRole));
    };
    QVERIFY(!proposalsOf(user));
    QStringList shown;
    QList<int> proposals;
    // Records the display text and the proposal count at each change. The four pieces give four
    // changes.
    connect(model.get(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& at) {
        shown.append(at.data(AiPlanningModel::DisplayTextRole).toString());
        proposals.append(proposalsOf(at)->rowCount());
    });
    QTRY_VERIFY_WITH_TIMEOUT(!model->loading(), 5000);
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.at(0), QStringLiteral("好的，"));
    QVERIFY(shown.at(2).contains(QStringLiteral("```json")));
    // Once the fence closes, the block leaves the display text, and the newline before it goes
    // too.
    QCOMPARE(shown.at(3), QStringLiteral("好的，安排如下："));
    QCOMPARE(proposals, (QList<int>{0, 0, 0, 1}));
    const QModelIndex card = proposalsOf(reply)->index(0);
    QCOMPARE(card.data(AiProposalModel::TitleRole).toString(), QStringLiteral("写周报"));
    // The proposal has no endTime, so its range ends with the placeholder text.
    QCOMPARE(card.data(AiProposalModel::TimeRangeRole).toString(),
             QStringLiteral("03-11 09:00 - 待定"));
    // Loading turns on and off once each.
    QCOMPARE(loading.count(), 2);

    // The request carries only this text, and the system prompt has the scope's date.
    QCOMPARE(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    QVERIFY(request.contains("\"model\":\"Qwen/Qwen3-8B\""));
    QVERIFY(request.contains(QStringLiteral("当前日期是: 2025年3月10日 (周一)").toUtf8()));
}

void TestAiPlanningModel::twoRepliesStreamAtOnceEachIntoItsOwnMessage()
{
    ScriptedHttpServer server;
    server.setScript([](const QByteArray& request) {
        // Each reply is tagged by the text of its request, so the two streams can be told apart.
        const QString tag = request.contains(QStringLiteral("第一").toUtf8()) ? "A" : "B";
        return streamOf({tag + "1", tag + "2", tag + "3"}, std::chrono::milliseconds(40));
    });
    auto model = configuredModel(server.baseUrl());
    // The model name set here must appear in the request, as the last check verifies.
    model->setModel(QStringLiteral("deepseek-ai/DeepSeek-R1-0528-Qwen3-8B"));
    QVERIFY(model->sendMessage(QStringLiteral("第一")));
    QVERIFY(model->sendMessage(QStringLiteral("第二")));
    // Both sends return at once, adding two rows each.
    QCOMPARE(model->rowCount(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 2, 5000);
    // Loading lasts while either reply streams.
    QTRY_VERIFY_WITH_TIMEOUT(!model->loading(), 5000);
    QCOMPARE(model->index(1).data(AiPlanningModel::ContentRole).toString(),
             QStringLiteral("A1A2A3"));
    QCOMPARE(model->index(3).data(AiPlanningModel::ContentRole).toString(),
             QStringLiteral("B1B2B3"));
    QVERIFY(server.requests().first().contains("DeepSeek-R1-0528-Qwen3-8B"));
}

void TestAiPlanningModel::blankTextSendsNothing()
{
    ScriptedHttpServer server;
    auto model = configuredModel(server.baseUrl());
    QSignalSpy required(model.get(), &AiPlanningModel::settingsRequired);
    // White space, including the ideographic space, counts as blank, and a blank message does not
    // ask for settings.
    QVERIFY(!model->sendMessage(QStringLiteral(" \t\u3000 ")));
    QVERIFY(!model->sendMessage(QString()));
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!model->loading());
    QCOMPARE(required.count(), 0);
}

void TestAiPlanningModel::sendingWithoutEndpointAsksForSettings()
{
    // No environment, nothing saved, no secret store: not configured once the store answered.
    auto* settings = new AiSettingsModel;
    AiPlanningModel model;
    settings->setParent(&model);
    model.setSettings(settings);
    QSignalSpy required(&model, &AiPlanningModel::settingsRequired);

    // Asked before the secret store answered: taken, then handed back.
    if (!settings->isLoaded()) {
        // This branch runs only when the settings have not loaded yet, and it expects their
        // warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AI settings: .*"));
        QVERIFY(model.sendMessage(QStringLiteral("早上好")));
        QVERIFY(required.wait(5000));
        QCOMPARE(required.takeFirst().first().toString(), QStringLiteral("早上好"));
    }
    QVERIFY(!settings->isConfigured());
    // The trimmed text is handed back through settingsRequired, and no row is added.
    QVERIFY(!model.sendMessage(QStringLiteral(" 帮我规划明天的行程 ")));
    QCOMPARE(required.count(), 1);
    QCOMPARE(required.first().first().toString(), QStringLiteral("帮我规划明天的行程"));
    QCOMPARE(model.rowCount(), 0);

    // A non-http scheme, and a key containing a space, each give a non-empty result from save, and
    // neither makes the settings configured.
    QCOMPARE(settings->save(QStringLiteral("ftp://llm.example.net"), kKey).isEmpty(), false);
    QCOMPARE(
        settings->save(QStringLiteral("https://llm.example.net"), QStringLiteral("sk 1")).isEmpty(),
        false);
    QVERIFY(!settings->isConfigured());
}

void TestAiPlanningModel::leavingTheScreenCancelsTheStream()
{
    ScriptedHttpServer server;
    ScriptedResponse response;
    response.chunks = {dataLine(QStringLiteral("第一段")), dataLine(QStringLiteral("第二段"))};
    // The response never ends, so the stream stays open until the client closes it.
    response.ending = ScriptedResponse::Ending::Hang;
    server.setResponse(response);
    auto model = configuredModel(server.baseUrl());
    QVERIFY(model->sendMessage(QStringLiteral("帮我规划明天的行程")));
    QTRY_COMPARE_WITH_TIMEOUT(model->index(1).data(AiPlanningModel::ContentRole).toString(),
                              QStringLiteral("第一段第二段"), 5000);
    QVERIFY(model->loading());

    // Destroying the model must close its connection. The short wait afterwards lets queued events
    // run against the dead model.
    model.reset();
    // The connection is closed and nothing that was queued touches the dead model.
    QTRY_COMPARE_WITH_TIMEOUT(server.closedConnections(), 1, 5000);
    QTest::qWait(50);
}

// Runs the tests inside a full application object.
QTEST_MAIN(TestAiPlanningModel)

#include "tst_ai_planning_model.moc"
