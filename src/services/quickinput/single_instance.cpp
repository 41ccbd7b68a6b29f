/*
 * Holds both ends of the single-instance socket. ask connects, checks the peer's uid, writes one
 * line and reads one line back under a single deadline, and answerFrom turns that line into an
 * Answer. On the server, serve checks each new peer, starts a drop timer and collects bytes up to
 * a newline. handle then decodes the line and either answers at once or passes the text after "add
 * " to the AddHandler with a Reply that answers later. reply writes the answer line and closes,
 * and each socket deletes itself on disconnect.
 */
#include "single_instance.h"

#include "private_runtime_dir.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/selected_date_provider.h"
#include "quick_add.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace singleinstance {

namespace {

const QString kShow = QStringLiteral("show");
const QString kQuickAdd = QStringLiteral("quick-add");
const QString kPing = QStringLiteral("ping");
const QString kAdd = QStringLiteral("add ");
const QByteArray kOk = QByteArrayLiteral("ok");
const QByteArray kError = QByteArrayLiteral("error");

Answer answerFrom(const QByteArray& line)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(line);
    // Splits at the first space: "ok 42" gives Ok with detail "42". "ok" alone has no space, so
    // left(-1) keeps the whole text as the verb. Any other verb reads as no answer.
    const qsizetype space = text.indexOf(u' ');
    const QString verb = text.left(space);
    const QString detail = space < 0 ? QString() : text.mid(space + 1);
    if (verb == QLatin1String(kOk))
        return {Answer::Status::Ok, detail};
    if (verb == QLatin1String(kError))
        return {Answer::Status::Refused, detail};
    return {Answer::Status::NoAnswer, {}};
}

void reply(QLocalSocket* socket, const Answer& answer)
{
    QByteArray line = answer.status == Answer::Status::Ok ? kOk : kError;
    if (!answer.detail.isEmpty())
        line += ' ' + answer.detail.toUtf8().replace('\n', ' ').replace('\r', ' ');
    socket->write(line + '\n');
    // disconnectFromServer lets the pending write finish before closing, unlike abort in drop.
    socket->disconnectFromServer();
}

void drop(QLocalSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}

// The kernel's word on who is at the other end, whatever the socket file's permissions.
bool peerIsThisUser(const QLocalSocket& socket)
{
    ucred peer = {};
    socklen_t size = sizeof peer;
    // SO_PEERCRED gives the credentials the kernel recorded for the peer. If getsockopt fails, the
    // peer counts as another user.
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == geteuid();
}

int remainingMs(const QDeadlineTimer& deadline)
{
    // Once the deadline has passed this is 0, so the waits in ask return at once instead of
    // blocking again.
    return int(deadline.remainingTime());
}

} // namespace

QString serverName(const QString& documentsDirectory, QString* problem)
{
    const QString runtime = privateRuntimeDirectory(problem);
    if (runtime.isEmpty())
        return {};
    const QFileInfo folder(documentsDirectory);
    // The canonical path resolves symlinks and dots, so two spellings of one existing folder share
    // a socket. A folder that does not exist yet falls back to its cleaned absolute path.
    const QString path =
        folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(folder.absoluteFilePath());
    const QByteArray hash =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("%1/orvelle-%2").arg(runtime, QString::fromLatin1(hash));
}

Answer ask(const QString& serverName, const QString& request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return {Answer::Status::NotRunning, {}};
    // The uid is checked before anything is written, so a request never reaches a socket served by
    // another user.
    if (!peerIsThisUser(socket))
        return {Answer::Status::OtherUser, {}};
    socket.write(request.toUtf8() + '\n');
    QByteArray received;
    // Stops at a newline or once more than kMaxRequestBytes have come. Bytes already buffered are
    // used without waiting, a timeout breaks out with what was read, and anything after the first
    // newline is ignored.
    while (!received.contains('\n') && received.size() <= kMaxRequestBytes) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remainingMs(deadline)))
            break;
        received += socket.readAll();
    }
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return {Answer::Status::NoAnswer, {}};
    return answerFrom(received.left(end));
}

} // namespace singleinstance

using singleinstance::Answer;

SingleInstanceServer::SingleInstanceServer(std::function<void()> show, AddHandler add,
                                           int requestTimeoutMs, QObject* parent)
    : QObject(parent)
    , m_show(std::move(show))
    , m_add(std::move(add))
    , m_requestTimeoutMs(requestTimeoutMs)
    , m_server(std::make_unique<QLocalServer>())
{
    // UserAccessOption limits the socket file to its owner; serve still checks each peer's uid.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        // Drains every pending connection, since one signal can stand for several.
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::listen(const QString& serverName, QString* error)
{
    if (m_server->listen(serverName))
        return true;
    // Only an address in use is retried: the stale socket file is removed and listening is tried
    // once more.
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(serverName);
        if (m_server->listen(serverName))
            return true;
    }
    *error =
        QStringLiteral("Single instance socket %1: %2").arg(serverName, m_server->errorString());
    return false;
}

void SingleInstanceServer::serve(QLocalSocket* socket)
{
    // Deleting on disconnect frees the socket however the exchange ends, after reply or after
    // drop.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!singleinstance::peerIsThisUser(*socket)) {
        qWarning("Single instance socket: refused a connection from another user");
        singleinstance::drop(socket);
        return;
    }
    // The timer is a child of the socket, so it dies with it. It is stopped once a full line or
    // too much has come, so an add that waits on the store is not cut off.
    auto* waiting = new QTimer(socket);
    waiting->setSingleShot(true);
    connect(waiting, &QTimer::timeout, socket, [socket] { singleinstance::drop(socket); });
    waiting->start(m_requestTimeoutMs);
    // The buffer and the connection handle are shared by copies of the lambda. Holding its own
    // connection lets the lambda disconnect itself after the first complete line, so later data is
    // ignored.
    auto received = std::make_shared<QByteArray>();
    auto reading = std::make_shared<QMetaObject::Connection>();
    *reading =
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, waiting, received, reading] {
            *received += socket->read(singleinstance::kMaxRequestBytes + 1 - received->size());
            const qsizetype end = received->indexOf('\n');
            if (end < 0 && received->size() <= singleinstance::kMaxRequestBytes)
                return;
            disconnect(*reading);
            waiting->stop();
            if (end < 0)
                singleinstance::reply(
                    socket, {Answer::Status::Refused, QStringLiteral("request too long")});
            else
                handle(socket, received->left(end));
        });
}

void SingleInstanceServer::handle(QLocalSocket* socket, const QByteArray& line)
{
    using singleinstance::reply;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString request = decoder(line);
    if (decoder.hasError()) {
        reply(socket, {Answer::Status::Refused, QStringLiteral("request is not UTF-8")});
        return;
    }
    using singleinstance::kPing, singleinstance::kQuickAdd, singleinstance::kShow;
    // "quick-add" is served only once setQuickAdd has given a handler. Without one it falls
    // through to the "add " test and is refused as unknown.
    if (request == kShow || request == kPing || (request == kQuickAdd && m_quickAdd)) {
        if (request == kShow)
            m_show();
        else if (request == kQuickAdd)
            m_quickAdd();
        reply(socket, {Answer::Status::Ok, {}});
        return;
    }
    // The prefix includes the space, so a bare "add" is refused as unknown.
    if (!request.startsWith(singleinstance::kAdd)) {
        reply(socket, {Answer::Status::Refused, QStringLiteral("unknown request")});
        return;
    }
    // If the client disconnects before the store answers, the socket deletes itself, the QPointer
    // turns null and the answer is dropped.
    QPointer<QLocalSocket> client(socket);
    m_add(request.mid(singleinstance::kAdd.size()), [client](const Answer& answer) {
        if (client)
            reply(client, answer);
    });
}

SingleInstanceServer::AddHandler addingTo(ProviderScope& scope)
{
    // The scope is captured by reference, so it must outlive the server that holds this handler.
    return [&scope](const QString& text, const SingleInstanceServer::Reply& reply) {
        // The time comes from the scope's clock and the day from its selected date, so the event
        // is the one the sheet would add at this moment.
        const auto event = quickadd::eventFor(text, scope.clock()(), scope.selectedDate().value());
        if (!event) {
            // eventFor gives nothing only for a blank phrase.
            reply({Answer::Status::Refused, QStringLiteral("empty text")});
            return;
        }
        // Answer once the write has completed and the board can show the event.
        scope.planEvents().addEvent(*event, [reply, id = event->id()](const QString& error) {
            // The id is taken before the call and sent back with "ok". An empty error string means
            // the write succeeded.
            if (error.isEmpty())
                reply({Answer::Status::Ok, id});
            else
                reply({Answer::Status::Refused, QStringLiteral("not saved: ") + error});
        });
    };
}
