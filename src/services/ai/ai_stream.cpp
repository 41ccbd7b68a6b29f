/*
 * Runs one streamed request over AiHttpExchange as a state machine: Waiting, Connecting, Reading,
 * Ended. start builds the request, posts it and connects the exchange signals. A single-shot timer
 * runs first with the connect limit, then with the idle limit, restarting at each sign of
 * progress. Body bytes go to AiEventStreamReader, whose callback emits pieces and whose returned
 * state decides between carrying on, end and fail. The stream reaches Ended only through end, fail
 * or cancel, and releaseExchange disconnects before aborting.
 */
#include "ai_stream.h"

#include <QDebug>

namespace {

QString seconds(std::chrono::milliseconds limit)
{
    // Example: 30000 ms gives "30 s", and 1500 ms gives "1.5 s".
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
    // A stream deleted while running still aborts its exchange.
    releaseExchange();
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
    m_exchange = new AiHttpExchange(this);
    connect(m_exchange, &AiHttpExchange::requestSent, this, [this] {
        m_requestSent = true;
        // Once the request is out, the idle limit applies, and onTimeout uses m_requestSent to
        // pick its message.
        m_timer.start(m_timeouts.idle);
    });
    connect(m_exchange, &AiHttpExchange::responseStarted, this, &AiStream::onResponseStarted);
    connect(m_exchange, &AiHttpExchange::bodyReceived, this, &AiStream::onBodyReceived);
    connect(m_exchange, &AiHttpExchange::finished, this, &AiStream::onBodyEnded);
    connect(m_exchange, &AiHttpExchange::failed, this, &AiStream::fail);
    m_exchange->post(prepared.request);
    m_timer.start(m_timeouts.connect);
}

void AiStream::cancel()
{
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Ended;
    m_timer.stop();
    releaseExchange();
    deleteLater();
}

void AiStream::onResponseStarted(int statusCode, const QByteArray& reasonPhrase)
{
    // Any status other than 200, redirects included, becomes one piece such as "Error: 401 -
    // Unauthorized", followed by a normal end rather than the failure message.
    if (statusCode != 200) {
        releaseExchange(); // the body is not read
        deliver(
            QStringLiteral("Error: %1 - %2").arg(statusCode).arg(QString::fromUtf8(reasonPhrase)));
        // If the listener cancelled inside deliver, end finds Ended and does nothing.
        end();
        return;
    }
    m_phase = Phase::Reading;
    m_timer.start(m_timeouts.idle);
}

void AiStream::onBodyReceived(const QByteArray& bytes)
{
    // Each chunk restarts the idle limit.
    m_timer.start(m_timeouts.idle);
    handleReaderState(
        m_reader.feed(bytes, [this](const QString& piece) { return deliver(piece); }));
}

void AiStream::onBodyEnded()
{
    // Lets the reader hand on whatever it still holds after the body ends.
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
    // The detailed reason goes only to the console; the listener gets the fixed message.
    qWarning().noquote() << "AI Service Error:" << error;
    releaseExchange();
    // When the listener cancelled during this piece, end is skipped, since cancel has already
    // scheduled deletion.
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
    // Ended is set before finished is emitted, so a cancel from a finished handler does nothing.
    m_phase = Phase::Ended;
    m_timer.stop();
    releaseExchange();
    emit finished();
    deleteLater();
}

void AiStream::releaseExchange()
{
    if (!m_exchange)
        return;
    // Disconnecting first keeps signals that abort may emit from reaching fail or end.
    m_exchange->disconnect(this);
    m_exchange->abort();
    m_exchange->deleteLater();
    // Later calls return early; the QPointer would also turn null if the exchange were destroyed
    // elsewhere.
    m_exchange = nullptr;
}
