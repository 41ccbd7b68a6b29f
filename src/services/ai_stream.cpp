/*
 * Runs the same Waiting, Connecting, Reading, Ended state machine directly on QNetworkReply, with
 * one QNetworkAccessManager per stream. metaDataChanged checks the HTTP status, readyRead feeds
 * bytes to AiEventStreamReader, and finished chooses between a network error, a reply without
 * status and a normal end. The single-shot timer switches from the connect limit to the idle limit
 * as the request progresses. end and cancel schedule deletion, and releaseReply detaches the reply
 * so its late signals are ignored.
 */
#include "ai_stream.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {

QString seconds(std::chrono::milliseconds limit)
{
    // Example: 120000 ms gives "120 s".
    return QString::number(limit.count() / 1000.0) + QStringLiteral(" s");
}

} // namespace

AiStream::AiStream(Prepare prepare, AiTimeouts timeouts, QObject* parent)
    : QObject(parent)
    , m_prepare(std::move(prepare))
    , m_timeouts(timeouts)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AiStream::onTimeout);
}

AiStream::~AiStream()
{
    // A stream deleted mid-request still drops its reply, which ends the request.
    releaseReply();
}

void AiStream::start()
{
    if (m_phase != Phase::Waiting)
        return;
    AiPreparedRequest prepared = m_prepare();
    if (!prepared.error.isEmpty()) {
        // Reported on the next turn of the event loop so callers see the same order of events
        // whatever goes wrong.
        m_phase = Phase::Connecting;
        QMetaObject::invokeMethod(
            this, [this, error = prepared.error] { fail(error); }, Qt::QueuedConnection);
        return;
    }
    m_phase = Phase::Connecting;
    // The manager is a child of the stream and the reply a child of the manager, so both go when
    // the stream is deleted.
    m_network = new QNetworkAccessManager(this);
    m_reply = m_network->post(prepared.request, prepared.body);
    connect(m_reply, &QNetworkReply::requestSent, this, [this] {
        m_requestSent = true;
        m_timer.start(m_timeouts.idle);
    });
    // metaDataChanged can fire more than once; only the first one carrying a status while
    // Connecting is acted on.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &AiStream::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &AiStream::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &AiStream::onReplyFinished);
    m_timer.start(m_timeouts.connect);
}

void AiStream::cancel()
{
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Ended;
    m_timer.stop();
    releaseReply();
    deleteLater();
}

void AiStream::onMetaDataChanged()
{
    if (m_phase != Phase::Connecting)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status yet, so the stream waits for a later metaDataChanged.
    if (!status.isValid())
        return;
    if (status.toInt() != 200) {
        // Read before releaseReply, which clears m_reply.
        const QString reason = QString::fromUtf8(
            m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
        releaseReply(); // the body is not read
        deliver(QStringLiteral("Error: %1 - %2").arg(status.toInt()).arg(reason));
        end();
        return;
    }
    m_phase = Phase::Reading;
    m_timer.start(m_timeouts.idle);
}

void AiStream::onReadyRead()
{
    // Bytes that arrive before the status is accepted stay in the reply's buffer; the next readAll
    // picks them up.
    if (m_phase != Phase::Reading)
        return;
    m_timer.start(m_timeouts.idle);
    readAvailable();
}

void AiStream::readAvailable()
{
    // readAll drains everything buffered so far, however many readyRead signals it spans.
    const QByteArray bytes = m_reply->readAll();
    handleReaderState(
        m_reader.feed(bytes, [this](const QString& piece) { return deliver(piece); }));
}

void AiStream::onReplyFinished()
{
    if (m_phase == Phase::Ended)
        return;
    // Any network error, including one after a 200 status, ends as a failure.
    if (m_reply->error() != QNetworkReply::NoError) {
        const QString error = m_reply->errorString();
        // Lines that arrived whole before the failure are still handed on.
        if (m_phase == Phase::Reading)
            readAvailable();
        fail(error);
        return;
    }
    // Reaching here still Connecting means no metaDataChanged delivered a status.
    if (m_phase == Phase::Connecting) {
        // A reply without HTTP status (never for http/https) cannot be read as an answer.
        fail(QStringLiteral("the response carries no HTTP status"));
        return;
    }
    // Drains the buffer first. The reader may end or fail the stream on those bytes, hence the
    // phase check before finish.
    readAvailable();
    if (m_phase == Phase::Reading)
        handleReaderState(m_reader.finish([this](const QString& piece) { return deliver(piece); }));
}

void AiStream::onTimeout()
{
    if (m_phase == Phase::Connecting && !m_requestSent)
        fail(QStringLiteral("no connection within %1").arg(seconds(m_timeouts.connect)));
    else
        fail(QStringLiteral("no data received for %1").arg(seconds(m_timeouts.idle)));
}

void AiStream::handleReaderState(AiEventStreamReader::State state)
{
    switch (state) {
    case AiEventStreamReader::State::Reading:
    case AiEventStreamReader::State::Stopped:
        break;
    case AiEventStreamReader::State::Done:
        end();
        break;
    case AiEventStreamReader::State::Malformed:
        fail(QStringLiteral("the response body is not valid UTF-8"));
        break;
    case AiEventStreamReader::State::TooLong:
        fail(QStringLiteral("a line of the response body is longer than %1 bytes")
                 .arg(AiEventStreamReader::kMaxLineBytes));
        break;
    }
}

void AiStream::fail(const QString& error)
{
    if (m_phase == Phase::Ended)
        return;
    // Only the console sees the detailed reason.
    qWarning().noquote() << "AI Service Error:" << error;
    releaseReply();
    // Skips end when the listener cancelled during this last piece.
    if (deliver(connectionFailureMessage()))
        end();
}

// Emits a piece; false when the listener cancelled meanwhile.
bool AiStream::deliver(const QString& piece)
{
    emit pieceReceived(piece);
    return m_phase != Phase::Ended;
}

void AiStream::end()
{
    if (m_phase == Phase::Ended)
        return;
    // Ended is set before finished is emitted, so handlers that cancel find nothing to do.
    m_phase = Phase::Ended;
    m_timer.stop();
    releaseReply();
    emit finished();
    deleteLater();
}

void AiStream::releaseReply()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    // Cleared before anything else, so any call made while the reply is being released returns
    // early.
    m_reply = nullptr;
    reply->disconnect(this);
    // Deleting a running reply aborts its request and closes the connection; abort() itself would
    // race with an error the network thread has already queued (a 401, say).
    reply->deleteLater();
}
