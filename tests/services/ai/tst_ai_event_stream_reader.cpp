/*
 * Tests AiEventStreamReader on server-sent event lines whose data payloads are JSON chunks
 * carrying text under choices, delta and content. piecesOf feeds a whole body in one call, then
 * calls finish, collecting every piece handed to the sink. Each escape row is followed by a valid
 * line whose content is after, so a rejected payload yields only that piece, which shows the
 * reader skips the bad event and carries on. The trimming test checks that Unicode and ASCII white
 * space around a payload, including around the end marker, is ignored.
 */
#include "services/ai/ai_event_stream_reader.h"

#include <QTest>

namespace {

QByteArray contentLine(const QByteArray& escapedContent)
{
    // Builds one data line; the argument is inserted as is, so any JSON escapes must already be
    // written out in escaped form.
    return "data: {\"choices\":[{\"delta\":{\"content\":\"" + escapedContent + "\"}}]}\n";
}

// The pieces handed on for `body`, read in one feed.
QStringList piecesOf(const QByteArray& body)
{
    QStringList pieces;
    AiEventStreamReader reader;
    const auto sink = [&pieces](const QString& piece) {
        pieces << piece;
        return true;
    };
    // The whole body goes in one feed, then finish is called with the same sink.
    reader.feed(body, sink);
    reader.finish(sink);
    return pieces;
}

} // namespace

class TestAiEventStreamReader : public QObject
{
    Q_OBJECT
private slots:
    // JSON defines only \" \\ \/ \b \f \n \r \t and \uXXXX; a payload with any other escape, or
    // with half of a surrogate pair, is not JSON and is skipped like any other.
    void escapesJsonDoesNotHaveSkipTheEvent_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("pieces");
        // What a row yields when its own event is skipped: only the following line's piece.
        const QStringList skipped{"after"};
        // Every JSON escape in one payload, including a surrogate pair, decodes into a single
        // piece.
        QTest::newRow("every escape JSON has")
            << contentLine("\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\uDE00\\u4F1A")
            << QStringList{QString::fromUtf8("\"\\/\b\f\n\r\té\xF0\x9F\x98\x80会"), "after"};
        // An escaped backslash followed by x41 is legal JSON and decodes to a backslash, then x41.
        QTest::newRow("an escaped backslash before x41")
            << contentLine("\\\\x41") << QStringList{"\\x41", "after"};
        QTest::newRow("\\x41") << contentLine("\\x41") << skipped;
        QTest::newRow("\\'") << contentLine("it\\'s") << skipped;
        QTest::newRow("\\a") << contentLine("\\a") << skipped;
        QTest::newRow("\\0") << contentLine("\\0") << skipped;
        QTest::newRow("\\U0041") << contentLine("\\U0041") << skipped;
        QTest::newRow("\\u with three hex digits") << contentLine("\\u041") << skipped;
        // The payload ends in a backslash before the newline, so its string is never closed.
        QTest::newRow("backslash at the end of the payload")
            << QByteArray("data: {\"choices\":[{\"delta\":{\"content\":\"x\\") + "\n"
            << skipped;
        QTest::newRow("lone high surrogate") << contentLine("\\uD83D") << skipped;
        QTest::newRow("lone low surrogate") << contentLine("\\uDE00x") << skipped;
        QTest::newRow("high surrogate before another escape")
            << contentLine("\\uD83D\\u0041") << skipped;
        QTest::newRow("two high surrogates") << contentLine("\\uD83D\\uD83D") << skipped;
        QTest::newRow("pair the wrong way round") << contentLine("\\uDE00\\uD83D") << skipped;
        // A bad escape anywhere in the payload, not only in content, skips the event.
        QTest::newRow("bad escape outside the content")
            << QByteArray(
                   "data: {\"id\":\"\\x41\",\"choices\":[{\"delta\":{\"content\":\"x\"}}]}") +
                   "\n"
            << skipped;
        QTest::newRow("bad escape in a member name")
            << QByteArray("data: {\"\\q\":1,\"choices\":[{\"delta\":{\"content\":\"x\"}}]}") + "\n"
            << skipped;
    }
    void escapesJsonDoesNotHaveSkipTheEvent()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, pieces);
        // Every row gets the after line appended, to check that the reader goes on after each
        // payload.
        QCOMPARE(piecesOf(line + contentLine("after")), pieces);
    }

    // White space at both ends of a payload is cut, Unicode's as well as ASCII's.
    void payloadIsTrimmed()
    {
        const QByteArray json = "{\"choices\":[{\"delta\":{\"content\":\"x\"}}]}";
        const QByteArray noBreakSpace = "\xC2\xA0";
        const QByteArray ideographicSpace = "\xE3\x80\x80";
        // The first payload is padded with no-break, ideographic and ASCII spaces and ends in
        // CRLF; the second is [DONE] padded the same way, and since never is not returned, a
        // padded [DONE] still ends the stream.
        QCOMPARE(piecesOf("data: " + noBreakSpace + " " + json + " " + ideographicSpace + "\r\n" +
                          "data: \t" + ideographicSpace + "[DONE]" + noBreakSpace + "\n" +
                          contentLine("never")),
                 QStringList{"x"});
    }
};

QTEST_GUILESS_MAIN(TestAiEventStreamReader)
#include "tst_ai_event_stream_reader.moc"
