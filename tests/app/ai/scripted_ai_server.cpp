/*
 * Makes a scripted HTTP server available to QML tests as ScriptedAiServer. Each request is
 * answered with a stream built from the current pieces and gap: one event-stream data line per
 * piece, then a done line. The type is registered when the application starts. useForAiSettings
 * sets the environment variables that point the AI settings at this server.
 */
#include "scripted_ai_server.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>

namespace {

QByteArray dataLine(const QString& content)
{
    const QJsonObject delta{{QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("delta"), delta}};
    const QJsonObject chunk{{QStringLiteral("choices"), QJsonArray{choice}}};
    // Compact JSON keeps each chunk on one line, and the blank line after it ends the event.
    return "data: " + QJsonDocument(chunk).toJson(QJsonDocument::Compact) + "\n\n";
}

void registerType()
{
    qmlRegisterType<ScriptedAiServer>("OrvelleAiTest", 1, 0, "ScriptedAiServer");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerType)

ScriptedAiServer::ScriptedAiServer(QObject* parent)
    : QObject(parent)
{
    // The script reads m_pieces and m_gap each time a request arrives, so values set between
    // requests apply to the next reply.
    m_server.setScript([this](const QByteArray&) {
        // Announced once the request is recorded.
        QMetaObject::invokeMethod(this, &ScriptedAiServer::requestCountChanged,
                                  Qt::QueuedConnection);
        ScriptedResponse response;
        for (const QString& piece : std::as_const(m_pieces))
            response.chunks.append(dataLine(piece));
        response.chunks.append("data: [DONE]\n\n");
        response.gap = std::chrono::milliseconds(m_gap);
        return response;
    });
}

void ScriptedAiServer::setPieces(const QStringList& pieces)
{
    m_pieces = pieces;
    emit changed();
}

void ScriptedAiServer::setGap(int gap)
{
    m_gap = gap;
    emit changed();
}

void ScriptedAiServer::useForAiSettings()
{
    qputenv("ORVELLE_AI_BASE_URL", m_server.baseUrl().toString().toUtf8());
    qputenv("ORVELLE_API_KEY", "sk-qwertyuiopasdfghjklzxcvbnmqwertyuiopasdfghjklzxc");
}

bool ScriptedAiServer::requestContains(int index, const QString& text) const
{
    const QList<QByteArray>& requests = m_server.requests();
    // An index out of range gives false. Otherwise the text is matched as UTF-8 bytes against the
    // whole raw request.
    return index >= 0 && index < requests.size() && requests.at(index).contains(text.toUtf8());
}
