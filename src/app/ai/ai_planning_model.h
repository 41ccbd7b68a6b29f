#pragma once

#include "ai_confirmation_model.h"
#include "ai_model_choices.h"
#include "ai_proposal_model.h"
#include "ai_settings_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AIService;
class AiStream;

// The conversation of one AI planning screen: user requests and streamed replies, each reply
// with its display text and proposals. Leaving the screen destroys it and cancels its streams.
class AiPlanningModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(AiModelChoices* modelChoices READ modelChoices CONSTANT)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    Q_PROPERTY(AiSettingsModel* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(AiConfirmationModel* confirmation READ confirmation CONSTANT)
public:
    enum Role
    {
        RoleRole = Qt::UserRole + 1,
        ContentRole,
        DisplayTextRole,
        ReplyHtmlRole,
        IsUserRole,
        ProposalsRole, // a reply's AiProposalModel; null for a request
    };

    explicit AiPlanningModel(QObject* parent = nullptr);
    ~AiPlanningModel() override;

    QString model() const;
    void setModel(const QString& model);
    AiModelChoices* modelChoices() { return &m_modelChoices; }
    bool loading() const { return !m_streams.isEmpty(); }
    AiSettingsModel* settings() const { return m_settings; }
    void setSettings(AiSettingsModel* settings);
    AiConfirmationModel* confirmation() { return &m_confirmation; }

    // Sends the trimmed text as a new request. True when it was taken (the field is cleared);
    // false for blank text, or when the endpoint is not configured (settingsRequired follows).
    Q_INVOKABLE bool sendMessage(const QString& text);
    // Reads the proposals of one reply anew (new ids) into the confirmation model.
    Q_INVOKABLE void prepareConfirmation(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void modelChanged();
    void loadingChanged();
    void countChanged();
    void settingsChanged();
    // The text could not be sent for want of an endpoint or key; the user should set them.
    void settingsRequired(const QString& text);

private:
    struct Message
    {
        QString role;
        QString content;
        QString displayText;
        // A reply's display text with its Markdown look, as HTML that loads nothing.
        QString replyHtml;
        AiProposalModel* proposals; // owned by this model
    };

    void startRequest(const QString& prompt);
    void setContent(int row, const QString& content);
    void onSettingsLoaded();
    void forgetStream(AiStream* stream);

    AIService* m_service;
    QPointer<AiSettingsModel> m_settings;
    QList<Message> m_messages;
    QList<QPointer<AiStream>> m_streams;
    // Requests made before the secret store answered.
    QStringList m_waitingPrompts;
    AiModelChoices m_modelChoices;
    AiConfirmationModel m_confirmation;
};
