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
//   "add <text>"  -> "ok <id>", once the store has published the new event
//   anything else -> "error <reason>"
namespace singleinstance {

// Longest request line, its newline included.
inline constexpr int kMaxRequestBytes = 4096;

struct Answer
{
    enum class Status
    {
        NotRunning, // nothing listens on the socket
        NoAnswer,   // connected, but no answer line in time
        Ok,
        Refused // the instance answered "error <reason>"
    };
    Status status = Status::NotRunning;
    QString detail; // the id of "ok <id>", or the reason of a refusal
};

// The socket of the instance over a documents folder, in the user's runtime directory.
QString serverName(const QString& documentsDirectory);

// Sends one request line and waits for the answer (blocking; no event loop needed).
Answer ask(const QString& serverName, const QString& request, int timeoutMs);

} // namespace singleinstance

class SingleInstanceServer : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(const singleinstance::Answer&)>;
    using AddHandler = std::function<void(const QString& text, const Reply& reply)>;

    SingleInstanceServer(std::function<void()> show, AddHandler add, QObject* parent = nullptr);
    ~SingleInstanceServer() override;

    // A socket left behind by an instance that died is replaced: the caller holds the box lock,
    // so no live instance serves this folder.
    bool listen(const QString& serverName, QString* error);

private:
    void serve(QLocalSocket* socket);
    void handle(QLocalSocket* socket, const QByteArray& line);

    std::function<void()> m_show;
    AddHandler m_add;
    std::unique_ptr<QLocalServer> m_server;
};

// The running app's "add": the phrase as the sheet would add it unchanged, on the selected day.
SingleInstanceServer::AddHandler addingTo(ProviderScope& scope);
