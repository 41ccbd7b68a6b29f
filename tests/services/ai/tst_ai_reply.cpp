/*
 * Checks the aireply helpers that turn an assistant's reply text into what is shown and into
 * PlanEvent proposals. displayText strips closed ```json blocks from the shown text, extractEvents
 * reads events from the first such block only, parseDateTime accepts the ISO date-time forms an
 * event's times may use, and timeRange renders an event's start and end for display. Each test is
 * table driven: a _data slot lists rows and the slot of the same name compares the helper's result
 * with them. A bad element in a proposal is expected to drop the whole list and log a "JSON Parse
 * Error: " warning.
 */
#include "services/ai/ai_reply.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// A proposal block as the model is asked to write it: one important event whose start and end fall
// on the same day.
const QString kProposal = QStringLiteral("```json\n[{\"title\": \"写周报\", \"startTime\": "
                                         "\"2025-03-11 09:00\", \"endTime\": \"2025-03-11 "
                                         "10:30\", \"isImportant\": true}]\n```");

} // namespace

class TestAiReply : public QObject
{
    Q_OBJECT

private slots:
    void displayTextRemovesEveryProposalBlock_data();
    void displayTextRemovesEveryProposalBlock();
    void extractEventsReadsTheFirstBlock_data();
    void extractEventsReadsTheFirstBlock();
    void extractEventsDiscardsTheWholeProposalOnABadElement_data();
    void extractEventsDiscardsTheWholeProposalOnABadElement();
    void parseDateTimeAcceptsIsoForms_data();
    void parseDateTimeAcceptsIsoForms();
    void timeRangeShowsUndecidedAndLocalTimes_data();
    void timeRangeShowsUndecidedAndLocalTimes();
};

// Rows of reply text and the text that must be shown once proposal blocks are removed and the rest
// trimmed.
void TestAiReply::displayTextRemovesEveryProposalBlock_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain text is trimmed") << "  明天先写周报。\n"
                                           << "明天先写周报。";
    // Removing the block leaves whitespace at the end, which the trim drops.
    QTest::newRow("block removed") << "安排如下：\n" + kProposal + "\n"
                                   << "安排如下：";
    // A fence need not be followed by a line break; the spaces on both sides of each removed block
    // remain, giving two spaces between the letters.
    QTest::newRow("both of two blocks removed") << "A ```json [1] ``` B ```json\n[{\"x\": 1}]``` C"
                                                << "A  B  C";
    QTest::newRow("empty array removed") << "无需安排 ```json\n[]\n```"
                                         << "无需安排";
    // The fence is matched case-sensitively, so ```JSON is neither removed nor read.
    QTest::newRow("upper-case fence stays") << "```JSON\n[1]\n```"
                                            << "```JSON\n[1]\n```";
    // Only a closed block is removed, so a block still arriving is shown as it stands.
    QTest::newRow("block without closing fence stays while streaming")
        << "好的\n```json\n[{\"title\": \"a\"}]"
        << "好的\n```json\n[{\"title\": \"a\"}]";
    // Shortest match: the text between two blocks survives.
    QTest::newRow("shortest match") << "```json [1] ``` 中间 ```json [2] ```"
                                    << "中间";
}

void TestAiReply::displayTextRemovesEveryProposalBlock()
{
    QFETCH(QString, content);
    // QTEST compares the result with the current row's "shown" column.
    QTEST(aireply::displayText(content), "shown");
}

void TestAiReply::extractEventsReadsTheFirstBlock_data()
{
    // Rows give the expected titles, rendered time ranges and flags of the events, in order.
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<QString>("flags"); // per event: I for important, U for urgent, - for neither

    // The range shows the start with month and day and the end only as a time: "03-11 09:00 -
    // 10:30".
    QTest::newRow("one event") << "好的\n" + kProposal << QStringList{"写周报"}
                               << QStringList{"03-11 09:00 - 10:30"} << "I";
    // Null members and an empty object both fall back to the default title, no times and neither
    // flag.
    QTest::newRow("missing and null members take defaults")
        << "```json\n[{\"title\": null, \"location\": null, \"isUrgent\": null}, {}]\n```"
        << QStringList{"未命名任务", "未命名任务"} << QStringList{"待定 - 待定", "待定 - 待定"}
        << "--";
    // The second block is ignored, so only one event comes out, urgent but not important.
    QTest::newRow("only the first of two blocks")
        << "```json\n[{\"title\": \"一\", \"isUrgent\": true}]\n``` 和 ```json\n[{\"title\": "
           "\"二\"}]\n```"
        << QStringList{"一"} << QStringList{"待定 - 待定"} << "U";
    // A time that does not parse gives no time rather than an error; "14:30" lacks a date.
    QTest::newRow("unparseable times give none")
        << "```json\n[{\"title\": \"t\", \"startTime\": \"14:30\", \"endTime\": \"明天\"}]\n```"
        << QStringList{"t"} << QStringList{"待定 - 待定"} << "-";
    // Unknown members such as priority are ignored without failing the element.
    QTest::newRow("other members ignored")
        << "```json\n[{\"title\": \"t\", \"priority\": 3, \"isImportant\": true, \"isUrgent\": "
           "true}]\n```"
        << QStringList{"t"} << QStringList{"待定 - 待定"} << "IU";
    // An empty array, an upper-case fence and a reply without any block all yield no events.
    QTest::newRow("empty array") << "```json\n[]\n```" << QStringList{} << QStringList{} << "";
    QTest::newRow("upper-case fence is not read")
        << "```JSON\n[{\"title\": \"t\"}]\n```" << QStringList{} << QStringList{} << "";
    QTest::newRow("no block") << "随便聊聊" << QStringList{} << QStringList{} << "";
}

void TestAiReply::extractEventsReadsTheFirstBlock()
{
    QFETCH(QString, content);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, ranges);
    QFETCH(QString, flags);
    const QList<PlanEvent> events = aireply::extractEvents(content);
    QCOMPARE(events.size(), titles.size());
    // ids collects every event's id; its size matching the event count shows that each extracted
    // event got a distinct id.
    QSet<QString> ids;
    for (qsizetype i = 0; i < events.size(); ++i) {
        const PlanEvent& event = events.at(i);
        QCOMPARE(event.title(), titles.at(i));
        QCOMPARE(aireply::timeRange(event), ranges.at(i));
        // flags.at(i) is 'I' for important; an "IU" starting at i marks the event both important
        // and urgent, as in the "other members ignored" row.
        QCOMPARE(event.isImportant(), flags.at(i) == u'I');
        QCOMPARE(event.isUrgent(), flags.at(i) == u'U' || flags.mid(i).startsWith(u"IU"));
        // Every extracted event starts as a plain task: not completed, not a habit, not a
        // countdown, with sortOrder 0.
        QVERIFY(!event.isCompleted() && !event.isHabit() && !event.isCountdown());
        QCOMPARE(event.sortOrder(), 0);
        ids.insert(event.id());
    }
    QCOMPARE(ids.size(), events.size());
}

// Rows of an array with one bad element and the expected warning after its "JSON Parse Error: "
// prefix; element indexes count from 0.
void TestAiReply::extractEventsDiscardsTheWholeProposalOnABadElement_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("error");
    QTest::newRow("urgent as text")
        << "[{\"title\": \"a\"}, {\"title\": \"b\", \"isUrgent\": \"true\"}]"
        << "member \"isUrgent\" of element 1 is not a boolean";
    QTest::newRow("element not an object") << "[{\"title\": \"a\"}, 3]"
                                           << "element 1 is not an object";
    QTest::newRow("title a number") << "[{\"title\": 7}]"
                                    << "member \"title\" of element 0 is not a text";
    QTest::newRow("start a number") << "[{\"startTime\": 20250311}]"
                                    << "member \"startTime\" of element 0 is not a text";
    // For text that is not JSON at all the row leaves the message open, and any non-empty message
    // is accepted.
    QTest::newRow("not JSON") << "[{title: 'a'}]"
                              << "";
}

void TestAiReply::extractEventsDiscardsTheWholeProposalOnABadElement()
{
    QFETCH(QString, block);
    QFETCH(QString, error);
    // The pattern is anchored at both ends, so the warning must be the prefix followed by exactly
    // the escaped message.
    const QString pattern =
        "^JSON Parse Error: " +
        (error.isEmpty() ? QStringLiteral(".+") : QRegularExpression::escape(error)) + "$";
    // ignoreMessage both silences this warning and fails the test if it never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(pattern));
    // One bad element empties the result even when an earlier element, like {"title": "a"}, is
    // valid.
    QVERIFY(aireply::extractEvents("```json\n" + block + "\n```").isEmpty());
}

void TestAiReply::parseDateTimeAcceptsIsoForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: no time
    const QDate day(2025, 3, 11);
    // local builds a QDateTime with no time spec, which means local time; utc builds one in UTC.
    const auto local = [day](int h, int m, int s = 0, int ms = 0) {
        return QDateTime(day, QTime(h, m, s, ms));
    };
    const auto utc = [day](int h, int m) { return QDateTime(day, QTime(h, m), Qt::UTC); };
    QTest::newRow("prompt's form") << "2025-03-11 14:30" << local(14, 30);
    QTest::newRow("T separator") << "2025-03-11T14:30" << local(14, 30);
    // A date alone is taken as local midnight.
    QTest::newRow("bare date is midnight") << "2025-03-11" << local(0, 0);
    QTest::newRow("seconds") << "2025-03-11 14:30:15" << local(14, 30, 15);
    // ".25" of a second becomes 250 milliseconds.
    QTest::newRow("fraction") << "2025-03-11T14:30:15.25" << local(14, 30, 15, 250);
    QTest::newRow("Z is UTC") << "2025-03-11T14:30:00Z" << utc(14, 30);
    // An offset makes the result UTC: 14:30 at +08:00 is 06:30 UTC.
    QTest::newRow("offset to UTC") << "2025-03-11 14:30+08:00" << utc(6, 30);
    // 23:30 at -01:30 is 01:00 UTC on the following day, so the expected date is one day after the
    // date in the text.
    QTest::newRow("negative offset across midnight")
        << "2025-03-10T23:30-0130" << QDateTime(day, QTime(1, 0), Qt::UTC);
    // The compact form without dashes or colons is accepted.
    QTest::newRow("compact form") << "20250311T1430" << local(14, 30);
    // From here on, rows give no value: no date, an impossible month, day or hour, text after the
    // time, or nothing at all.
    QTest::newRow("time of day only") << "14:30" << QDateTime();
    QTest::newRow("month 13") << "2025-13-01 10:00" << QDateTime();
    QTest::newRow("30 February") << "2025-02-30" << QDateTime();
    QTest::newRow("hour 25") << "2025-03-11 25:00" << QDateTime();
    QTest::newRow("trailing text") << "2025-03-11 14:30 左右" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TestAiReply::parseDateTimeAcceptsIsoForms()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const std::optional<QDateTime> parsed = aireply::parseDateTime(text);
    // An invalid expected QDateTime means no result.
    QCOMPARE(parsed.has_value(), expected.isValid());
    if (!parsed)
        return;
    QCOMPARE(*parsed, expected);
    // QDateTime equality compares instants only, so the time spec is checked as well: an offset
    // must give UTC, not an equal local time.
    QCOMPARE(parsed->timeSpec(), expected.timeSpec());
}

// Rows of a one-event block and its rendered range; a missing side shows the undecided
// placeholder.
void TestAiReply::timeRangeShowsUndecidedAndLocalTimes_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("range");
    QTest::newRow("neither") << "[{}]"
                             << "待定 - 待定";
    QTest::newRow("start only") << "[{\"startTime\": \"2025-03-11 08:05\"}]"
                                << "03-11 08:05 - 待定";
    // With only an end, the end still shows just the time.
    QTest::newRow("end only") << "[{\"endTime\": \"2025-03-11 18:00\"}]"
                              << "待定 - 18:00";
    // Shown on the local clock (Asia/Shanghai in tests), as every other time in the app.
    QTest::newRow("UTC shown local")
        << "[{\"startTime\": \"2025-03-11T01:00Z\", \"endTime\": \"2025-03-11T02:00Z\"}]"
        << "03-11 09:00 - 10:00";
}

void TestAiReply::timeRangeShowsUndecidedAndLocalTimes()
{
    QFETCH(QString, block);
    // No line break is needed between the fence and the array.
    const QList<PlanEvent> events = aireply::extractEvents("```json" + block + "```");
    QCOMPARE(events.size(), 1);
    QTEST(aireply::timeRange(events.first()), "range");
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAiReply)

#include "tst_ai_reply.moc"
