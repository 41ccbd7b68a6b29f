#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class ProviderScope;

// Orvelle runs once per user and documents folder. The first instance listens on a local socket;
// a second launch asks it to show its window, and orvelle-cli hands it phrases to add. One
// request line, one answer line, both UTF-8:
//   "show"        -> "ok"
//   "quick-add"   -> "ok", the window shown with its quick-input bar focused
//   "ping"        -> "ok", nothing else (is an instance running?)
//   "add <text>"  -> "ok <id>" once the store has published the new event, or
//                    "error <reason>" when it could not be written
//   anything else -> "error <reason>"
namespace singleinstance {

// Longest request line, its newline included.
inline constexpr int kMaxRequestBytes = 4096;
// How long a client has to send its request line before the instance drops it.
inline constexpr int kRequestTimeoutMs = 3000;

struct Answer
{
    enum class Status
    {
        NotRunning, // nothing listens on the socket
        NoAnswer,   // connected, but no answer line in time
        Ok,
        Refused,  // the instance answered "error <reason>"
        OtherUser // the socket is served by another user: nothing was sent
    };
    Status status = Status::NotRunning;
    QString detail; // the id of "ok <id>", or the reason of a refusal
};

// The socket of the instance over a documents folder, in this user's private runtime directory
// (see privateRuntimeDirectory). Empty, with the reason in *problem, when there is none: the
// app then runs without the socket.
QString serverName(const QString& documentsDirectory, QString* problem);

// Sends one request line and waits for the answer, all within timeoutMs (blocking; no event
// loop needed). Talks only to a server of the same user.
Answer ask(const QString& serverName, const QString& request, int timeoutMs);

} // namespace singleinstance

class SingleInstanceServer : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(const singleinstance::Answer&)>;
    using AddHandler = std::function<void(const QString& text, const Reply& reply)>;

    // Connections of other users are refused; a client that has not sent its request line
    // within requestTimeoutMs is dropped.
    SingleInstanceServer(std::function<void()> show, AddHandler add,
                         int requestTimeoutMs = singleinstance::kRequestTimeoutMs,
                         QObject* parent = nullptr);
    ~SingleInstanceServer() override;

    // A socket left behind by an instance that died is replaced: the caller holds the box lock,
    // so no live instance serves this folder.
    bool listen(const QString& serverName, QString* error);

    // What "quick-add" does; until it is set, the request is refused as unknown.
    void setQuickAdd(std::function<void()> quickAdd) { m_quickAdd = std::move(quickAdd); }

private:
    void serve(QLocalSocket* socket);
    void handle(QLocalSocket* socket, const QByteArray& line);

    std::function<void()> m_show;
    std::function<void()> m_quickAdd;
    AddHandler m_add;
    int m_requestTimeoutMs;
    std::unique_ptr<QLocalServer> m_server;
};

// The running app's "add": the phrase as the sheet would add it unchanged, on the selected day,
// answered once the store has written it, or with the store's error.
SingleInstanceServer::AddHandler addingTo(ProviderScope& scope);
