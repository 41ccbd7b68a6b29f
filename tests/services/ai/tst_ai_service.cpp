/*
 * Runs AIService end to end against ScriptedHttpServer, a local server that records every request
 * and answers with a scripted head, chunks, gaps and ending. Most tests point the service at the
 * server with configure, start an AiStream through listen, wait until it finishes and compare the
 * pieces the stream handed on with the expected list. In these tests a failed stream hands on
 * kFailure as its last piece and logs an "AI Service Error:" warning; because init turns any
 * warning into a test failure, each failing test declares its warning first with ignoreMessage.
 * Other tests cover the exact request bytes, TLS, the limit on silence, cancellation and the
 * command-line client.
 */
#include "services/ai/ai_service.h"
#include "support/built_program.h"
#include "support/scripted_http_server.h"
#include "support/self_signed_tls.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The text a failing stream hands on as its final piece; tests expect it after whatever pieces
// came before.
const QString kFailure = AiStream::connectionFailureMessage();
// A fixed key for every configured service; sendsTheRequestBytes checks that it arrives in the
// Authorization header as a Bearer token.
const QString kKey = QStringLiteral("sk-abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv");

// Builds one server-sent-events data line holding a chat-completion chunk whose delta content is
// `content`, inserted as is, so callers pass text already escaped for JSON. It ends with a single
// line feed and no blank line, so several lines can be joined into one chunk.
QByteArray contentLine(const QByteArray& content)
{
    return "data: {\"id\":\"c1\",\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,"
           "\"delta\":{\"content\":\"" +
           content + "\"},\"finish_reason\":null}]}\n";
}

// Everything one stream handed on.
struct Collected
{
    // The pieces in order of arrival, including kFailure when the stream fails.
    QStringList pieces;
    // Set by the finished signal; tests wait on it with QTRY_VERIFY.
    bool finished = false;
};

} // namespace

class TestAiService : public QObject
{
    Q_OBJECT

private:
    // Records the stream's signals into `out`.
    void collect(AiStream* stream, Collected& out)
    {
        // The lambdas keep a reference to out, so out must live until the stream stops signalling;
        // using this as the context drops the connections when the test object goes.
        connect(stream, &AiStream::pieceReceived, this,
                [&out](const QString& piece) { out.pieces.append(piece); });
        connect(stream, &AiStream::finished, this, [&out] { out.finished = true; });
    }

    // Starts a stream for `prompt`, recorded into `out`.
    AiStream* listen(AIService& service, const QString& prompt, Collected& out)
    {
        // Creating the stream sends nothing; the request leaves only at start (see
        // sendsNothingUntilStarted), so collect is connected first and no early signal is lost.
        AiStream* stream = service.generateContentStream(prompt);
        collect(stream, out);
        stream->start();
        return stream;
    }

    // Points the service at the local server with the shared key and a model name; tests that need
    // a different base URL or key set it after this call.
    void configure(AIService& service, const ScriptedHttpServer& server)
    {
        service.setBaseUrl(server.baseUrl().toString());
        service.setApiKey(kKey);
        service.setModel(QStringLiteral("Qwen/Qwen3-8B"));
    }

    // Expects one warning with the service's error prefix and any message; without it init's
    // failOnWarning would fail the test.
    void expectFailureWarning()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^AI Service Error: .+")));
    }

    // A local server's certificate and key: self-signed for 127.0.0.1, trusted by nobody.
    QSslConfiguration m_serverTls;

private slots:
    // Makes the self-signed certificate once for the TLS tests; if it cannot be made, the check
    // here fails and no test in the class runs.
    void initTestCase();
    // Before each test, any warning with text fails the test unless an ignoreMessage expected it.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    void sendsTheRequestBytes();
    void readsTheEventStream_data();
    void readsTheEventStream();
    void sendsOnePostWhenTheServerHangsUp_data();
    void sendsOnePostWhenTheServerHangsUp();
    void refusesToSendWithoutAUsableConfiguration_data();
    void refusesToSendWithoutAUsableConfiguration();
    void sendsNothingUntilStarted();
    void streamThatOutlivesItsServiceFails();
    void eachRequestReadsTheModelOnce();
    void streamsInFlightStayApart();
    void cancelStopsReadingAndReleasesTheConnection();
    void silenceEndsTheStreamAsAFailure();
    void refusedConnectionIsAFailure();
    void streamsOverTls();
    void untrustedCertificateIsAFailure();
    void cliPrintsEachPieceAsAJsonLine();
    void measuresPieceLatency();
};

void TestAiService::initTestCase()
{
    // selfSignedServerTls returns an empty optional when no certificate could be made.
    const auto tls = selfSignedServerTls();
    QVERIFY2(tls, "openssl could not make a certificate");
    m_serverTls = *tls;
}

void TestAiService::sendsTheRequestBytes()
{
    // An empty ScriptedResponse, so the server answers with its default head and no chunks.
    ScriptedHttpServer server;
    server.setResponse({});
    // 5 January 2025 is a Sunday; late evening UTC is already the next day in Shanghai, so the
    // prompt must use the local date.
    AIService service(nullptr, [] { return QDateTime(QDate(2025, 1, 4), QTime(16, 30), Qt::UTC); });
    configure(service, server);
    // A base URL with a path: the request path becomes that path followed by /v1/chat/completions.
    service.setBaseUrl(server.baseUrl().toString() + QStringLiteral("/proxy"));
    Collected collected;
    // The prompt holds a quote, a line feed, a tab and a backslash, each of which must be escaped
    // in the JSON body.
    listen(service, QStringLiteral("帮我规划\"明天\"\n的行程\t\\"), collected);
    QTRY_VERIFY(collected.finished);

    QCOMPARE(server.requests().size(), 1);
    const QByteArray request = server.requests().first();
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    // Splitting on line feeds leaves each header line ending in a carriage return, hence the "\r"
    // in the expected lines.
    const QList<QByteArray> head = request.left(headEnd).split('\n');
    QCOMPARE(head.first(), QByteArray("POST /proxy/v1/chat/completions HTTP/1.1\r"));
    QVERIFY(head.contains("Content-Type: application/json; charset=utf-8\r"));
    QVERIFY(head.contains("Authorization: Bearer " + kKey.toLatin1() + "\r"));
    // Exactly one Authorization and one Content-Type line, compared case-insensitively, so neither
    // header is sent twice.
    QCOMPARE(std::count_if(head.begin(), head.end(),
                           [](const QByteArray& line) {
                               return line.toLower().startsWith("authorization:") ||
                                      line.toLower().startsWith("content-type:");
                           }),
             2);

    // The whole body is compared byte for byte, so member order and compact JSON matter. The
    // system message carries the local date from the injected clock and the required block format;
    // the user message is the prompt with its escapes, and stream is true.
    const QByteArray expectedBody =
        R"({"model":"Qwen/Qwen3-8B","messages":[{"role":"system","content":")"
        R"(你是一个智能日程管理助手，请帮助用户规划时间、拆解任务。\n)"
        R"(当前日期是: 2025年1月5日 (周日)。\n)"
        R"(请用中文回答，条理清晰。\n)"
        R"(如果你的回答中包含具体的日程安排建议，请在回答的最后，务必使用 markdown 代码块输出一个 JSON 数组，格式如下：\n)"
        R"(```json\n[\n  {\n    \"title\": \"任务标题\",\n)"
        R"(    \"startTime\": \"YYYY-MM-DD HH:mm\",\n)"
        R"(    \"endTime\": \"YYYY-MM-DD HH:mm\",\n)"
        R"(    \"location\": \"地点（可选）\",\n)"
        R"(    \"isImportant\": true/false,\n)"
        R"(    \"isUrgent\": true/false\n  }\n]\n```\n)"
        R"(请确保日期时间格式准确，年份使用当前年份。"},)"
        R"({"role":"user","content":"帮我规划\"明天\"\n的行程\t\\"}],"stream":true})";
    // headEnd + 4 skips the "\r\n\r\n" that ends the head.
    QCOMPARE(request.mid(headEnd + 4), expectedBody);
}

void TestAiService::readsTheEventStream_data()
{
    // Rows give the answer's head, the chunks written after it, the ending as an int, the expected
    // pieces and whether the stream must fail with a warning.
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("ending");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("fails");

    // ScriptedResponse's default head serves as the ordinary successful answer.
    const QByteArray ok = ScriptedResponse().head;
    const int complete = int(ScriptedResponse::Ending::Complete);
    const int reset = int(ScriptedResponse::Ending::Reset);
    const int close = int(ScriptedResponse::Ending::Close);
    // ming is a content line with two three-byte UTF-8 characters, used to split a character
    // across chunks.
    const QByteArray ming = contentLine("明天");

    // The first line carries an empty content and gives an empty piece. ming is then cut one byte
    // into its second character, that character's second byte is sent alone, and the rest goes out
    // with the start of the next "data:" word; the pieces still come out whole, and CRLF line ends
    // work.
    QTest::newRow("split character, split line, CRLF")
        << ok
        << QList<QByteArray>{"data: "
                             "{\"choices\":[{\"delta\":{\"role\":\"assistant\",\"content\":\"\"}}]}"
                             "\r\n\r\n",
                             ming.left(ming.indexOf("天") + 1),
                             ming.mid(ming.indexOf("天") + 1, 1),
                             ming.mid(ming.indexOf("天") + 2) + "\r\nda",
                             "ta: {\"choices\":[{\"delta\":{\"content\":\"下午\"}}]}\r\n",
                             "data: [DONE]\r\n"}
        << complete << QStringList{"", "明天", "下午"} << false;
    // Comments and the event, id and retry fields are skipped. Only lines starting exactly with
    // "data: " count, so "data:" without a space, "DATA:" and an indented line give nothing, even
    // at "data:[DONE]". Spaces and tabs around the rest are trimmed. Deltas without text content,
    // empty choices, null or numeric content and broken JSON are skipped without failing, while an
    // empty content gives an empty piece. "data: [DONE]" with trailing blanks ends the stream.
    QTest::newRow("skipped lines, empty piece, DONE with trailing blanks")
        << ok
        << QList<QByteArray>{": keep-alive\n",
                             "event: message\nid: 7\nretry: 100\n",
                             "data:{\"choices\":[{\"delta\":{\"content\":\"no space\"}}]}\n",
                             "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n",
                             "data: {\"choices\":[{\"delta\":{\"reasoning_content\":\"想\"}}]}\n",
                             "data: {\"choices\":[]}\n",
                             "data: {\"choices\":[{\"delta\":{\"content\":null}}]}\n",
                             "data: {\"choices\":[{\"delta\":{\"content\":7}}]}\n",
                             "data: {not json\n",
                             "DATA: " + contentLine("upper").mid(6),
                             " " + contentLine("indented"),
                             contentLine(""),
                             "data: \t" + contentLine("padded").mid(6).chopped(1) + " \t\n",
                             contentLine("好"),
                             "data:[DONE]\n",
                             contentLine("still reading"),
                             "data: [DONE]   \r\n",
                             contentLine("after done")}
        << complete << QStringList{"", "padded", "好", "still reading"} << false;
    // A raw tab, NUL, carriage return or unit separator inside a JSON string makes that line
    // invalid, and it is skipped; an escaped \t gives a tab. A raw tab and carriage return between
    // tokens are whitespace, so the last line parses, and its lone carriage return does not end
    // the line.
    QTest::newRow("raw control characters in a JSON string")
        << ok
        << QList<QByteArray>{contentLine("tab\there"),
                             contentLine(QByteArray("nul\0here", 8)),
                             contentLine("cr\rhere"),
                             contentLine("unit\x1fseparator"),
                             contentLine("escaped\\ttab"),
                             "data: {\t\"choices\":[{\"delta\":{\"content\":\"\\\"tab\\\" "
                             "between tokens\"}}]\r}\n"}
        << complete << QStringList{"escaped\ttab", "\"tab\" between tokens"} << false;
    // An ordinary end of the body is a normal finish even without [DONE], and the final line
    // counts without its line feed.
    QTest::newRow("body ends without DONE, last line without line feed")
        << ok << QList<QByteArray>{contentLine("一"), contentLine("二").chopped(1)} << complete
        << QStringList{"一", "二"} << false;
    // Pieces read before the reset stay delivered, and kFailure follows them.
    QTest::newRow("reset after three pieces")
        << ok << QList<QByteArray>{contentLine("a"), contentLine("b") + contentLine("c")} << reset
        << QStringList{"a", "b", "c", kFailure} << true;
    QTest::newRow("closed between chunks")
        << ok << QList<QByteArray>{contentLine("a"), contentLine("b")} << close
        << QStringList{"a", "b", kFailure} << true;
    // The chunk size announces 10 more bytes than ming holds, then the server closes.
    QTest::newRow("closed inside a chunk")
        << ok + QByteArray::number(ming.size() + 10, 16) + "\r\n" + ming << QList<QByteArray>{}
        << close << QStringList{"明天", kFailure} << true;
    QTest::newRow("closed after the head")
        << ok << QList<QByteArray>{} << close << QStringList{kFailure} << true;
    QTest::newRow("closed short of the Content-Length")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n") + ming
        << QList<QByteArray>{} << close << QStringList{"明天", kFailure} << true;
    // Without a length or chunked coding the body ends at the close, which here is a normal
    // finish, unlike the rows above.
    QTest::newRow("body up to the close")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n")
        << QList<QByteArray>{contentLine("一"), contentLine("二")} << close
        << QStringList{"一", "二"} << false;
    // The second line holds an incomplete UTF-8 sequence; the stream fails there and the later
    // line is never read.
    QTest::newRow("malformed UTF-8")
        << ok << QList<QByteArray>{contentLine("ok"), contentLine("\xE5\xA4"), contentLine("never")}
        << complete << QStringList{"ok", kFailure} << true;
    // Bytes are checked even in a comment line that would otherwise be skipped.
    QTest::newRow("malformed UTF-8 in a comment line")
        << ok << QList<QByteArray>{": \xFF\n", contentLine("never")} << complete
        << QStringList{kFailure} << true;
    // The body ends in the middle of a character.
    QTest::newRow("truncated character at the end of the body")
        << ok << QList<QByteArray>{contentLine("ok"), "data: \xE5"} << complete
        << QStringList{"ok", kFailure} << true;
    // About 1 MiB arrives after "data: " with no line feed; the stream fails instead of waiting
    // for the line end, and the following line is not read.
    QTest::newRow("a line without end past the limit")
        << ok
        << QList<QByteArray>{contentLine("ok"), "data: " + QByteArray(512 * 1024, 'x'),
                             QByteArray(512 * 1024, 'x'), contentLine("never")}
        << complete << QStringList{"ok", kFailure} << true;
    // A non-2xx answer gives one piece naming the code and reason phrase and is not a failure; the
    // body, here 55 bytes cut from a content line, is not shown.
    QTest::newRow("401 with its reason phrase")
        << QByteArray("HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\n"
                      "Content-Length: 55\r\n\r\n")
        << QList<QByteArray>{contentLine("secret body").left(55)} << complete
        << QStringList{"Error: 401 - Unauthorized"} << false;
    // The server's own reason phrase is used as sent.
    QTest::newRow("429 with a custom reason phrase")
        << QByteArray("HTTP/1.1 429 Slow Down Please\r\nContent-Length: 0\r\n\r\n")
        << QList<QByteArray>{} << complete << QStringList{"Error: 429 - Slow Down Please"} << false;
    // A 3xx answer is reported like any other error code, and its Location is not followed.
    QTest::newRow("redirect is not followed")
        << QByteArray("HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:9/x\r\n"
                      "Content-Length: 0\r\n\r\n")
        << QList<QByteArray>{} << complete << QStringList{"Error: 307 - Temporary Redirect"}
        << false;
}

void TestAiService::readsTheEventStream()
{
    QFETCH(QByteArray, head);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, ending);
    QFETCH(QStringList, expected);
    QFETCH(bool, fails);

    ScriptedHttpServer server;
    ScriptedResponse response;
    response.head = head;
    response.chunks = chunks;
    // The int column is cast back to the ending enum.
    response.ending = ScriptedResponse::Ending(ending);
    server.setResponse(response);
    AIService service;
    configure(service, server);
    if (fails)
        expectFailureWarning();

    Collected collected;
    listen(service, QStringLiteral("hi"), collected);
    QTRY_VERIFY(collected.finished);
    QCOMPARE(collected.pieces, expected);
}

void TestAiService::sendsOnePostWhenTheServerHangsUp_data()
{
    // Two hang-up points: after the whole request, and after the head while a prompt of 256 Ki
    // characters (768 KiB in UTF-8) is still being sent.
    QTest::addColumn<ScriptedHttpServer::HangUp>("hangUp");
    QTest::addColumn<QString>("prompt");

    QTest::newRow("after the whole request") << ScriptedHttpServer::HangUp::AfterRequest << "hi";
    // Long enough that the body is still arriving when the server hangs up.
    QTest::newRow("after the head")
        << ScriptedHttpServer::HangUp::AfterHead << QString(256 * 1024, u'长');
}

// The HTTP stack sends a request again on its own when the connection drops before an answer;
// the endpoint would bill that twice.
void TestAiService::sendsOnePostWhenTheServerHangsUp()
{
    QFETCH(ScriptedHttpServer::HangUp, hangUp);
    QFETCH(QString, prompt);

    ScriptedHttpServer server;
    server.setHangUp(hangUp);
    AIService service;
    configure(service, server);
    expectFailureWarning();

    Collected collected;
    listen(service, prompt, collected);
    QTRY_VERIFY(collected.finished);
    QCOMPARE(collected.pieces, QStringList{kFailure});
    // Only one request reaches the server, so the POST is not sent again after the hang-up.
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(server.requests().first().startsWith("POST /v1/chat/completions HTTP/1.1\r\n"));
}

void TestAiService::refusesToSendWithoutAUsableConfiguration_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<QString>("apiKey");
    QTest::addColumn<QString>("error");

    // The test replaces "{server}" with the local server's base URL; each row lacks or breaks one
    // setting.
    const QString local = QStringLiteral("{server}");
    QTest::newRow("no key") << local << QString() << "no API key is configured";
    QTest::newRow("no base URL") << QString() << kKey << "no endpoint base URL is configured";
    // The space makes the host invalid.
    QTest::newRow("unparsable URL") << "https://exa mple.com" << kKey << "is not a valid URL";
    // An http URL to this host is refused with an error requiring https.
    QTest::newRow("plain http to another host") << "http://example.com" << kKey << "must use https";
    // A CR LF in the key would start a new header line, so the key is refused before anything is
    // sent.
    QTest::newRow("line break in the key") << local << kKey + "\r\nX-Evil: 1"
                                           << "characters not allowed in a header";
}

void TestAiService::refusesToSendWithoutAUsableConfiguration()
{
    QFETCH(QString, baseUrl);
    QFETCH(QString, apiKey);
    QFETCH(QString, error);

    ScriptedHttpServer server;
    server.setResponse({});
    AIService service;
    service.setBaseUrl(baseUrl.replace(QLatin1String("{server}"), server.baseUrl().toString()));
    service.setApiKey(apiKey);
    // The error only has to appear somewhere after the prefix; the pattern is not anchored at the
    // end.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AI Service Error: .*" +
                                                          QRegularExpression::escape(error)));

    Collected collected;
    listen(service, QStringLiteral("hi"), collected);
    QTRY_VERIFY(collected.finished);
    QCOMPARE(collected.pieces, QStringList{kFailure});
    // No byte reached the server.
    QVERIFY(server.requests().isEmpty());
}

void TestAiService::sendsNothingUntilStarted()
{
    ScriptedHttpServer server;
    server.setResponse({});
    AIService service;
    configure(service, server);
    // QPointer turns null when the stream is deleted, which the test checks at the end.
    QPointer<AiStream> stream = service.generateContentStream(QStringLiteral("hi"));
    // Waiting 100 ms shows that creating the stream alone sends nothing.
    QTest::qWait(100);
    QVERIFY(server.requests().isEmpty());

    QSignalSpy finished(stream.data(), &AiStream::finished);
    stream->start();
    // The second start does nothing: finished fires once and one request is sent.
    stream->start(); // a stream is used once
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(server.requests().size(), 1);
    QTRY_VERIFY(stream.isNull()); // it cleans up after itself
}

void TestAiService::streamThatOutlivesItsServiceFails()
{
    // Streams are children of the service; clearing the parent lets this one survive the service's
    // deletion.
    auto service = std::make_unique<AIService>();
    AiStream* stream = service->generateContentStream(QStringLiteral("hi"));
    stream->setParent(nullptr);
    service.reset();
    QTest::ignoreMessage(QtWarningMsg, "AI Service Error: the chat client no longer exists");

    Collected collected;
    collect(stream, collected);
    // Starting a stream whose service is gone finishes with kFailure and the warning above.
    stream->start();
    QTRY_VERIFY(collected.finished);
    QCOMPARE(collected.pieces, QStringList{kFailure});
}

void TestAiService::eachRequestReadsTheModelOnce()
{
    ScriptedHttpServer server;
    // Two chunks 50 ms apart keep the first answer in flight while the second request goes out.
    ScriptedResponse slow;
    slow.chunks = {contentLine("a"), contentLine("b")};
    slow.gap = 50ms;
    server.setResponse(slow);
    AIService service;
    configure(service, server);

    Collected first, second;
    AiStream* pending = service.generateContentStream(QStringLiteral("one"));
    collect(pending, first);
    // The model is changed after the stream is created but before start, and the request carries
    // this model, so it is read at start.
    service.setModel(QStringLiteral("model-at-start"));
    pending->start();
    QTRY_COMPARE(server.requests().size(), 1);
    // Changing it once the first request has arrived leaves that request alone; the second stream
    // sends the new name.
    service.setModel(QStringLiteral("model-later"));
    listen(service, QStringLiteral("two"), second);
    QTRY_VERIFY(first.finished && second.finished);

    QVERIFY(server.requests()[0].contains("{\"model\":\"model-at-start\","));
    QVERIFY(server.requests()[1].contains("{\"model\":\"model-later\","));
}

void TestAiService::streamsInFlightStayApart()
{
    ScriptedHttpServer server;
    // Each answer spells its own prompt back, one character per chunk.
    server.setScript([](const QByteArray& request) {
        const QString prompt = QString::fromUtf8(request)
                                   .section(QLatin1String("\"user\",\"content\":\""), 1)
                                   .section(u'"', 0, 0);
        ScriptedResponse response;
        // One chunk per character, then [DONE], so each stream gets one piece per character of its
        // own prompt.
        for (const QChar c : prompt)
            response.chunks.append(contentLine(QString(c).toUtf8()));
        response.chunks.append("data: [DONE]\n");
        return response;
    });
    AIService service;
    configure(service, server);

    Collected first, second;
    // Both streams run at once on the same service.
    listen(service, QStringLiteral("春夏秋冬"), first);
    listen(service, QStringLiteral("东南西北中"), second);
    QTRY_VERIFY(first.finished && second.finished);
    QCOMPARE(first.pieces.join(QString()), QStringLiteral("春夏秋冬"));
    QCOMPARE(second.pieces.join(QString()), QStringLiteral("东南西北中"));
    // Four pieces, one per character of the first prompt, show that pieces were neither merged nor
    // split.
    QCOMPARE(first.pieces.size(), 4);
}

void TestAiService::cancelStopsReadingAndReleasesTheConnection()
{
    ScriptedHttpServer server;
    ScriptedResponse response;
    // "a" and "b" share the first chunk, and "c" follows 100 ms later.
    response.chunks = {contentLine("a") + contentLine("b"), contentLine("c")};
    response.gap = 100ms;
    server.setResponse(response);
    AIService service;
    configure(service, server);

    Collected collected;
    QPointer<AiStream> stream = service.generateContentStream(QStringLiteral("hi"));
    connect(stream, &AiStream::pieceReceived, this, [&](const QString& piece) {
        collected.pieces.append(piece);
        stream->cancel(); // from inside the handler: "b" of the same chunk is not handed on
    });
    connect(stream, &AiStream::finished, this, [&] { collected.finished = true; });
    stream->start();
    // Cancelling closes the connection, which the server counts.
    QTRY_COMPARE(server.closedConnections(), 1);
    // 300 ms is well past the 100 ms gap, so "c" would have arrived if the stream were still
    // reading.
    QTest::qWait(300);
    QCOMPARE(collected.pieces, QStringList{"a"});
    // Cancelling does not emit finished, and the stream deletes itself.
    QVERIFY(!collected.finished);
    QVERIFY(stream.isNull());
}

void TestAiService::silenceEndsTheStreamAsAFailure()
{
    ScriptedHttpServer server;
    ScriptedResponse response;
    response.chunks = {contentLine("a")};
    // Hang sends the chunks and then keeps the connection open without sending more.
    response.ending = ScriptedResponse::Ending::Hang;
    server.setResponse(response);
    AIService service;
    configure(service, server);
    // The second time limit is how long the stream may go without data, 300 ms, which the warning
    // reports as 0.3 s; the first is set to 5 s.
    service.setTimeouts({5s, 300ms});
    QTest::ignoreMessage(QtWarningMsg, "AI Service Error: no data received for 0.3 s");

    Collected collected;
    listen(service, QStringLiteral("hi"), collected);
    QTRY_VERIFY(collected.finished);
    // The piece read before the silence stays delivered ahead of kFailure.
    QCOMPARE(collected.pieces, (QStringList{"a", kFailure}));
}

void TestAiService::refusedConnectionIsAFailure()
{
    // The server is destroyed at the end of the block, so nothing listens on its port any more and
    // the connection is refused.
    quint16 closedPort = 0;
    {
        ScriptedHttpServer server;
        closedPort = server.baseUrl().port();
    }
    AIService service;
    service.setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
    service.setApiKey(kKey);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^AI Service Error: Connection refused"));

    Collected collected;
    listen(service, QStringLiteral("hi"), collected);
    QTRY_VERIFY(collected.finished);
    QCOMPARE(collected.pieces, QStringList{kFailure});
}

void TestAiService::cliPrintsEachPieceAsAJsonLine()
{
    ScriptedHttpServer server;
    ScriptedResponse response;
    // The content lines carry JSON escapes; the expected output shows each piece, the empty one
    // included, printed as a JSON string on its own line.
    response.chunks = {contentLine("第一段\\n\\\"引号\\\""), contentLine(""), contentLine("end"),
                       "data: [DONE]\n"};
    server.setResponse(response);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The key comes from the environment; HOME and XDG_CONFIG_HOME point at a new temporary
    // directory, so any home or configuration directory the client uses is an empty one.
    environment.insert(QStringLiteral("ORVELLE_API_KEY"), kKey);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    QProcess cli;
    cli.setProcessEnvironment(environment);
    cli.start(builtProgram(ORVELLE_CLI_PATH),
              {QStringLiteral("ask"), QStringLiteral("--base-url"), server.baseUrl().toString(),
               QStringLiteral("--model"), QStringLiteral("deepseek-ai/DeepSeek-R1-0528-Qwen3-8B"),
               QStringLiteral("  明天干什么  ")});
    // Waits up to 20 s for the process to exit.
    QTRY_COMPARE_WITH_TIMEOUT(cli.state(), QProcess::NotRunning, 20000);

    QCOMPARE(cli.exitCode(), 0);
    QCOMPARE(cli.readAllStandardOutput(), QByteArray("\"第一段\\n\\\"引号\\\"\"\n\"\"\n\"end\"\n"));
    QCOMPARE(server.requests().size(), 1);
    QVERIFY(server.requests().first().contains(
        R"({"model":"deepseek-ai/DeepSeek-R1-0528-Qwen3-8B","messages":)"));
    // The request ends with the prompt without its outer spaces.
    QVERIFY(server.requests().first().endsWith(
        R"({"role":"user","content":"明天干什么"}],"stream":true})"));
}

void TestAiService::streamsOverTls()
{
    // The default TLS configuration is process-wide; the scope guard puts the saved one back
    // however the test ends, a failed check included.
    const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
    const auto restore =
        qScopeGuard([saved] { QSslConfiguration::setDefaultConfiguration(saved); });
    QSslConfiguration trusting = saved;
    // Only this test trusts the self-signed certificate, by adding it as a CA to the default
    // configuration.
    trusting.addCaCertificate(m_serverTls.localCertificate());
    QSslConfiguration::setDefaultConfiguration(trusting);

    ScriptedHttpServer server(m_serverTls);
    ScriptedResponse response;
    response.chunks = {contentLine("加密"), contentLine("传输"), "data: [DONE]\n"};
    server.setResponse(response);
    AIService service;
    configure(service, server);
    // A server built with TLS gives an https base URL.
    QCOMPARE(server.baseUrl().scheme(), QStringLiteral("https"));

    Collected collected;
    listen(service, QStringLiteral("hi"), collected);
    QTRY_VERIFY(collected.finished);
    QCOMPARE(collected.pieces, (QStringList{"加密", "传输"}));
    QCOMPARE(server.requests().size(), 1);
}

void TestAiService::untrustedCertificateIsAFailure()
{
    // A bare TLS server with the same certificate, which this time the client does not trust.
    QSslServer server;
    server.setSslConfiguration(m_serverTls);
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int requestBytes = 0;
    connect(&server, &QSslServer::pendingConnectionAvailable, this, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        // Counts every decrypted byte the client sends; readAll yields nothing before the
        // handshake completes.
        connect(socket, &QTcpSocket::readyRead, this,
                [&requestBytes, socket] { requestBytes += socket->readAll().size(); });
    });

    AIService service;
    service.setBaseUrl(QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()));
    service.setApiKey(kKey);
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^AI Service Error: SSL handshake failed"));
    Collected collected;
    listen(service, QStringLiteral("hi"), collected);
    QTRY_VERIFY(collected.finished);
    QCOMPARE(collected.pieces, QStringList{kFailure});
    // No request byte arrives, so nothing is sent over the rejected connection.
    QCOMPARE(requestBytes, 0);
}

// Prints how long a line takes from leaving the server to reaching the listener; the figure is
// reported, not asserted.
void TestAiService::measuresPieceLatency()
{
    // 200 lines written 2 ms apart, each holding its own index as its content.
    constexpr int kLines = 200;
    ScriptedHttpServer server;
    ScriptedResponse response;
    for (int i = 0; i < kLines; ++i)
        response.chunks.append(contentLine(QByteArray::number(i)));
    response.gap = 2ms;
    server.setResponse(response);
    AIService service;
    configure(service, server);

    QElapsedTimer clock;
    clock.start();
    // Times are indexed by line number: the chunk index on the server side and piece.toInt() on
    // the stream side.
    QList<qint64> written(kLines), delivered(kLines);
    connect(&server, &ScriptedHttpServer::chunkWritten, this,
            [&](int index, const QByteArray&) { written[index] = clock.nsecsElapsed(); });
    Collected collected;
    AiStream* stream = listen(service, QStringLiteral("hi"), collected);
    connect(stream, &AiStream::pieceReceived, this,
            [&](const QString& piece) { delivered[piece.toInt()] = clock.nsecsElapsed(); });
    // A real event loop: QTRY_* sleeps between its rounds of events, which would be measured.
    QEventLoop loop;
    connect(stream, &AiStream::finished, &loop, &QEventLoop::quit);
    // Stops the loop after 10 s at most; the check below tells a real finish apart from this
    // limit.
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(collected.finished);
    QCOMPARE(collected.pieces.size(), kLines);

    QList<qint64> latencies;
    for (int i = 0; i < kLines; ++i)
        latencies.append(delivered[i] - written[i]);
    std::sort(latencies.begin(), latencies.end());
    // With 200 sorted values the median is entry 100 and p90 entry 180; nanoseconds are divided by
    // 1000 to give microseconds.
    qInfo("piece latency over %d lines: median %.1f us, p90 %.1f us, max %.1f us", kLines,
          latencies[kLines / 2] / 1e3, latencies[kLines * 9 / 10] / 1e3, latencies.last() / 1e3);
}

// Runs the tests under a QCoreApplication, with no GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestAiService)
#include "tst_ai_service.moc"
