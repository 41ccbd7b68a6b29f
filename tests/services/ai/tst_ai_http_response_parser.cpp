/*
 * Checks AiHttpResponseParser, which is fed a response's raw bytes and reports a state, the status
 * code and reason phrase, the body bytes it appends to a caller's buffer, and an error text.
 * readsTheResponse_data lists each answer, whether the connection closes after it, and what the
 * parser must end with. readsTheResponse feeds each answer twice, whole and then one byte at a
 * time, calls closed() when the row says so, and compares every outcome.
 * aLongHeadFailsBeforeItEnds checks that a head or chunk-size line that never ends makes the
 * parser fail, and that the first error names kMaxHeadBytes.
 */
#include "services/ai/ai_http_response_parser.h"

#include <QTest>

using State = AiHttpResponseParser::State;

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TestAiHttpResponseParser : public QObject
{
    Q_OBJECT

private slots:
    void readsTheResponse_data();
    void readsTheResponse();
    void aLongHeadFailsBeforeItEnds();
};

// Columns: the bytes the server sends, whether the connection then closes, and the expected state,
// status, appended body and a substring of the error, where an empty error means error() must be
// empty.
void TestAiHttpResponseParser::readsTheResponse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("connectionClosed");
    QTest::addColumn<State>("state");
    QTest::addColumn<QByteArray>("status"); // code and reason phrase
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");

    // The two heads differ: `chunked` already ends with its blank line, while `ok` is only the
    // status line, so rows add their own headers and blank line to it.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray ok = "HTTP/1.1 200 OK\r\n";

    // Complete answers.
    QTest::newRow("chunked with extensions and trailer")
        << chunked + "5;name=value\r\nhello\r\n1 \r\n!\r\n0\r\nX-Checksum: 1\r\n\r\n"
        << false << State::Complete << QByteArray("200 OK") << QByteArray("hello!") << QString();
    // An HTTP/1.0 status line, lines ended by a bare line feed and a coding name in capitals are
    // all accepted; the chunk size A is hexadecimal for the ten digits that follow.
    QTest::newRow("bare line feeds, coding in capitals")
        << QByteArray("HTTP/1.0 200 OK\nTransfer-Encoding: Chunked\n\nA\n0123456789\n0\n\n")
        << false << State::Complete << QByteArray("200 OK") << QByteArray("0123456789")
        << QString();
    // The 1xx answers are read and dropped; only the final 200 sets the status and body.
    QTest::newRow("interim answers before the final one")
        << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </a>\r\n\r\n" + ok +
               "Content-Length: 2\r\n\r\nhi"
        << false << State::Complete << QByteArray("200 OK") << QByteArray("hi") << QString();
    // Equal lengths in a list and in a second header with a lower-case name count as one length of
    // 3, and the three bytes after the body are not appended.
    QTest::newRow("repeated equal Content-Length, bytes after the answer")
        << ok + "Content-Length: 3, 3\r\ncontent-length: 3\r\n\r\nabcdef" << false
        << State::Complete << QByteArray("200 OK") << QByteArray("abc") << QString();
    // With no reason phrase the status reads as "429 ", the trailing space coming from how
    // readsTheResponse joins code and phrase.
    QTest::newRow("status without reason phrase")
        << QByteArray("HTTP/1.1 429\r\nContent-Length: 0\r\n\r\n") << false << State::Complete
        << QByteArray("429 ") << QByteArray() << QString();
    // With neither a length nor chunked coding the body runs until the connection closes: the same
    // bytes end Complete when closed and stay in Body while open.
    QTest::newRow("body up to the close")
        << ok + "\r\ndata: x\n"
        << true << State::Complete << QByteArray("200 OK") << QByteArray("data: x\n") << QString();
    QTest::newRow("body up to the close, still open")
        << ok + "\r\ndata: x\n"
        << false << State::Body << QByteArray("200 OK") << QByteArray("data: x\n") << QString();

    // Answers cut short.
    QTest::newRow("closed before an answer")
        << QByteArray() << true << State::Failed << QByteArray() << QByteArray()
        << "the connection closed before an answer arrived";
    // The close cuts a header line before the status is taken, so the status is still empty.
    QTest::newRow("closed in the head")
        << ok + "Content-Le" << true << State::Failed << QByteArray() << QByteArray()
        << "in the middle of the answer's head";
    // The status and the chunk bytes already read remain after the failure: "abc" stays appended
    // in each of these rows.
    QTest::newRow("closed between chunks") << chunked + "3\r\nabc\r\n"
                                           << true << State::Failed << QByteArray("200 OK")
                                           << QByteArray("abc") << "before the answer's last chunk";
    QTest::newRow("closed inside a chunk")
        << chunked + "9\r\nabc" << true << State::Failed << QByteArray("200 OK")
        << QByteArray("abc") << "before the answer's last chunk";
    // A zero chunk still needs the trailer's blank line; closing right after "0\r\n" is a failure.
    QTest::newRow("closed before the trailer ends")
        << chunked + "3\r\nabc\r\n0\r\n"
        << true << State::Failed << QByteArray("200 OK") << QByteArray("abc")
        << "before the answer's last chunk";
    // The error counts what arrived: 2 of the 5 announced bytes.
    QTest::newRow("closed short of the Content-Length")
        << ok + "Content-Length: 5\r\n\r\nab" << true << State::Failed << QByteArray("200 OK")
        << QByteArray("ab") << "after 2 of 5 bytes";

    // Malformed answers.
    QTest::newRow("not HTTP/1") << QByteArray("HTTP/2 200\r\n\r\n") << false << State::Failed
                                << QByteArray() << QByteArray() << "status line";
    QTest::newRow("two-digit status")
        << QByteArray("HTTP/1.1 20 OK\r\n\r\n") << false << State::Failed << QByteArray()
        << QByteArray() << "status line";
    // Header lines need a colon, and a continuation line starting with a space is rejected rather
    // than joined.
    QTest::newRow("header line without colon")
        << ok + "Content-Length 2\r\n\r\nhi" << false << State::Failed << QByteArray()
        << QByteArray() << "malformed header line";
    QTest::newRow("folded header line")
        << ok + "X-A: 1\r\n continued\r\n\r\n"
        << false << State::Failed << QByteArray() << QByteArray() << "malformed header line";
    // Conflicting lengths fail once the head is read, so the status is set but no body byte is
    // appended.
    QTest::newRow("differing Content-Length")
        << ok + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd" << false << State::Failed
        << QByteArray("200 OK") << QByteArray() << "Content-Length";
    QTest::newRow("negative Content-Length")
        << ok + "Content-Length: -1\r\n\r\n"
        << false << State::Failed << QByteArray("200 OK") << QByteArray() << "Content-Length";
    QTest::newRow("chunk size not hexadecimal")
        << chunked + "zz\r\nabc\r\n"
        << false << State::Failed << QByteArray("200 OK") << QByteArray() << "malformed chunk size";
    // Eighteen hex digits are 72 bits, more than a 64-bit size holds, so the line is rejected.
    QTest::newRow("chunk size that would overflow")
        << chunked + "ffffffffffffffffff\r\n"
        << false << State::Failed << QByteArray("200 OK") << QByteArray() << "malformed chunk size";
    // "abc" fills the 3-byte chunk, then "d" stands where the chunk's line end must be.
    QTest::newRow("chunk longer than its size") << chunked + "3\r\nabcd\r\n0\r\n\r\n"
                                                << false << State::Failed << QByteArray("200 OK")
                                                << QByteArray("abc") << "longer than its size";
    // Any coding other than chunked alone fails, even with chunked last.
    QTest::newRow("transfer coding other than chunked")
        << ok + "Transfer-Encoding: gzip, chunked\r\n\r\n"
        << false << State::Failed << QByteArray("200 OK") << QByteArray() << "transfer coding";
    // A Content-Encoding fails the answer with an error saying it was not asked for.
    QTest::newRow("content coding that was not asked for")
        << ok + "Content-Encoding: gzip\r\nContent-Length: 2\r\n\r\nhi" << false << State::Failed
        << QByteArray("200 OK") << QByteArray() << "not asked for";
    // 101 is not skipped as an interim answer: it fails, and no status is recorded.
    QTest::newRow("switching protocols")
        << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n") << false
        << State::Failed << QByteArray() << QByteArray() << "another protocol";
}

// Each answer is read once whole and once a byte at a time: where the bytes are split must not
// matter.
void TestAiHttpResponseParser::readsTheResponse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, connectionClosed);
    QFETCH(State, state);
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);

    // Piece size bytes.size() feeds everything in one call and 1 feeds byte by byte; each pass
    // gets a fresh parser and buffer. With empty bytes no feed call happens at all.
    for (const qsizetype pieceSize : {bytes.size(), qsizetype(1)}) {
        AiHttpResponseParser parser;
        QByteArray received;
        // std::min shortens the last piece so the slice never runs past the end.
        for (qsizetype i = 0; i < bytes.size(); i += pieceSize)
            parser.feed(QByteArrayView(bytes).sliced(i, std::min(pieceSize, bytes.size() - i)),
                        received);
        if (connectionClosed)
            parser.closed();
        QCOMPARE(parser.state(), state);
        // The status is compared as "code phrase", and as empty while the code is 0.
        QCOMPARE(parser.statusCode() == 0
                     ? QByteArray()
                     : QByteArray::number(parser.statusCode()) + ' ' + parser.reasonPhrase(),
                 status);
        // received must hold the concatenation of what every feed call appended.
        QCOMPARE(received, body);
        // A row's error is a substring to find, so rows name only a distinctive part of the
        // message.
        if (error.isEmpty())
            QCOMPARE(parser.error(), QString());
        else
            QVERIFY2(parser.error().contains(error), qPrintable(parser.error()));
    }
}

// A head that never ends must not fill the memory while the parser waits for its end.
void TestAiHttpResponseParser::aLongHeadFailsBeforeItEnds()
{
    AiHttpResponseParser parser;
    QByteArray body;
    parser.feed("HTTP/1.1 200 OK\r\n", body);
    // Each field is 1013 bytes, and at most 100 are fed (about 101 KB), stopping as soon as the
    // state leaves Head.
    const QByteArray field = "X-Padding: " + QByteArray(1000, 'x') + "\r\n";
    for (int i = 0; i < 100 && parser.state() == State::Head; ++i)
        parser.feed(field, body);
    QCOMPARE(parser.state(), State::Failed);
    // The error must name the limit itself.
    QVERIFY(parser.error().contains(QString::number(AiHttpResponseParser::kMaxHeadBytes)));

    // After a complete head, kMaxHeadBytes + 1 zero digits form a chunk-size line that never ends,
    // and the parser must fail on it too.
    AiHttpResponseParser endless;
    endless.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                     QByteArray(AiHttpResponseParser::kMaxHeadBytes + 1, '0'),
                 body);
    QCOMPARE(endless.state(), State::Failed);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAiHttpResponseParser)
#include "tst_ai_http_response_parser.moc"
