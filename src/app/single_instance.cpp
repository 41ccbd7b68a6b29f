/*
 * Lets one instance per user and documents folder serve later launches over a local socket, one
 * line each way. serverName derives the socket path, and ask is the blocking client side.
 * SingleInstanceServer buffers each connection until a newline or the size limit. It then sends
 * "show" to its show callback and "add " requests to the add handler, which may answer later
 * through a Reply. addingTo builds that handler over the app's providers and answers only after
 * the store publishes the new event.
 */
#include "single_instance.h"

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
#include <QStandardPaths>
#include <QStringDecoder>

#include <unistd.h>

namespace singleinstance {

namespace {

const QString kShow = QStringLiteral("show");
const QString kAdd = QStringLiteral("add ");
const QByteArray kOk = QByteArrayLiteral("ok");
const QByteArray kError = QByteArrayLiteral("error");

// The line is split at its first space, and a line with no space is a bare verb. "ok 42" gives Ok
// with detail "42", and "error" gives Refused with an empty detail. Any other verb, the empty line
// included, counts as NoAnswer.
Answer answerFrom(const QByteArray& line)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(line);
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
    // Every status other than Ok goes out as "error".
    QByteArray line = answer.status == Answer::Status::Ok ? kOk : kError;
    if (!answer.detail.isEmpty())
        line += ' ' + answer.detail.toUtf8();
    socket->write(line + '\n');
    // QLocalSocket writes any pending data before it closes, so the line still reaches the client.
    socket->disconnectFromServer();
}

} // namespace

QString serverName(const QString& documentsDirectory)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime directory the temp directory is used, and the uid in the name keeps users
    // apart there.
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QFileInfo folder(documentsDirectory);
    // An existing folder resolves through symlinks, so two spellings of it share one socket. A
    // folder that does not exist yet uses its cleaned absolute path.
    const QString path =
        folder.exists() ? folder.canonicalFilePath() : QDir::cleanPath(folder.absoluteFilePath());
    // The first 16 hex digits of the SHA-256 keep the name short.
    const QByteArray hash =
        QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("%1/orvelle-%2-%3")
        .arg(runtime, QString::number(getuid()), QString::fromLatin1(hash));
}

Answer ask(const QString& serverName, const QString& request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    // The timeout covers the connect and then, separately, the answer, so a call can take up to
    // about twice timeoutMs.
    if (!socket.waitForConnected(timeoutMs))
        return {Answer::Status::NotRunning, {}};
    const QDeadlineTimer deadline(timeoutMs);
    socket.write(request.toUtf8() + '\n');
    QByteArray received;
    // One deadline covers every read, so an answer that arrives slowly in pieces cannot extend the
    // wait. Reading also stops once more than kMaxRequestBytes have arrived.
    while (!received.contains('\n') && received.size() <= kMaxRequestBytes) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        received += socket.readAll();
    }
    // Bytes after the first newline are ignored.
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return {Answer::Status::NoAnswer, {}};
    return answerFrom(received.left(end));
}

} // namespace singleinstance

using singleinstance::Answer;

SingleInstanceServer::SingleInstanceServer(std::function<void()> show, AddHandler add,
                                           QObject* parent)
    : QObject(parent)
    , m_show(std::move(show))
    , m_add(std::move(add))
    , m_server(std::make_unique<QLocalServer>())
{
    // UserAccessOption limits the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        // One newConnection signal can stand for several clients, so the loop drains them all.
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
}

SingleInstanceServer::~SingleInstanceServer() = default;

bool SingleInstanceServer::listen(const QString& serverName, QString* error)
{
    if (m_server->listen(serverName))
        return true;
    // The caller holds the box lock, so an existing socket file is left over from a dead instance.
    // It is removed and listening is tried once more.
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
    // The socket deletes itself when either side disconnects, including right after reply.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The buffer and the connection handle live in shared pointers captured by the lambda, which
    // can then disconnect itself.
    auto received = std::make_shared<QByteArray>();
    auto reading = std::make_shared<QMetaObject::Connection>();
    *reading = connect(socket, &QLocalSocket::readyRead, this, [this, socket, received, reading] {
        *received += socket->read(singleinstance::kMaxRequestBytes + 1 - received->size());
        const qsizetype end = received->indexOf('\n');
        if (end < 0 && received->size() <= singleinstance::kMaxRequestBytes)
            return;
        // Only the first line is handled, and later data is ignored.
        disconnect(*reading);
        if (end < 0)
            singleinstance::reply(socket,
                                  {Answer::Status::Refused, QStringLiteral("request too long")});
        else
            handle(socket, received->left(end));
    });
}

void SingleInstanceServer::handle(QLocalSocket* socket, const QByteArray& line)
{
    using singleinstance::reply;
    // A stateless decoder with hasError rejects invalid UTF-8 instead of passing replacement
    // characters on.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString request = decoder(line);
    if (decoder.hasError()) {
        reply(socket, {Answer::Status::Refused, QStringLiteral("request is not UTF-8")});
        return;
    }
    // The match is exact, so "show" with anything after it is an unknown request.
    if (request == singleinstance::kShow) {
        m_show();
        reply(socket, {Answer::Status::Ok, {}});
        return;
    }
    if (!request.startsWith(singleinstance::kAdd)) {
        reply(socket, {Answer::Status::Refused, QStringLiteral("unknown request")});
        return;
    }
    // The add handler may reply after the client has gone and the socket is deleted. The QPointer
    // then drops the reply.
    QPointer<QLocalSocket> client(socket);
    m_add(request.mid(singleinstance::kAdd.size()), [client](const Answer& answer) {
        if (client)
            reply(client, answer);
    });
}

SingleInstanceServer::AddHandler addingTo(ProviderScope& scope)
{
    return [&scope](const QString& text, const SingleInstanceServer::Reply& reply) {
        // The event is built from the clock's current time and the selected day, and an empty
        // result is refused.
        const auto event = quickadd::eventFor(text, scope.clock()(), scope.selectedDate().value());
        if (!event) {
            reply({Answer::Status::Refused, QStringLiteral("empty text")});
            return;
        }
        // Answer once the write has completed and the board can show the event.
        PlanEventsNotifier& store = scope.planEvents();
        // The waiter is parented to the store, so if the event never appears it is freed with the
        // store and its connection ends.
        auto* waiter = new QObject(&store);
        QObject::connect(&store, &PlanEventsNotifier::stateChanged, waiter,
                         [&store, waiter, id = event->id(), reply] {
                             // Each publish is checked for the new id, and publishes that don't
                             // contain it yet are skipped.
                             if (!store.find(id))
                                 return;
                             // Disconnecting before the reply keeps a further publish, arriving
                             // before deleteLater runs, from replying twice.
                             QObject::disconnect(&store, nullptr, waiter, nullptr);
                             waiter->deleteLater();
                             reply({Answer::Status::Ok, id});
                         });
        // The listener is connected before addEvent, so a publish emitted during the call is not
        // missed.
        store.addEvent(*event);
    };
}
