#pragma once

#include "support/scripted_http_server.h"

#include <QObject>
#include <QStringList>

// A chat-completions endpoint on 127.0.0.1 for Quick Tests: each request is answered with the
// same reply, streamed as one event-stream line per piece, `gap` milliseconds apart.
// useForAiSettings() points the app's AI settings at it through ORVELLE_AI_BASE_URL and
// ORVELLE_API_KEY, read when the settings are created.
class ScriptedAiServer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList pieces READ pieces WRITE setPieces NOTIFY changed)
    Q_PROPERTY(int gap READ gap WRITE setGap NOTIFY changed)
    Q_PROPERTY(int requestCount READ requestCount NOTIFY requestCountChanged)
public:
    explicit ScriptedAiServer(QObject* parent = nullptr);

    QStringList pieces() const { return m_pieces; }
    void setPieces(const QStringList& pieces);
    int gap() const { return m_gap; }
    void setGap(int gap);
    int requestCount() const { return int(m_server.requests().size()); }

    Q_INVOKABLE void useForAiSettings();
    // The user's text of request `index` as sent.
    Q_INVOKABLE bool requestContains(int index, const QString& text) const;

signals:
    void changed();
    void requestCountChanged();

private:
    ScriptedHttpServer m_server;
    QStringList m_pieces;
    int m_gap = 20;
};
