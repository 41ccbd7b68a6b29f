/*
 * Holds one chat screen's conversation as rows. sendMessage trims a prompt and then either queues
 * it while the settings are still loading, asks for settings when none are configured, or appends
 * a request row and an empty reply row and starts a stream. Each streamed piece is added to the
 * reply's content, and setContent then recomputes the reply's display text, HTML and proposals.
 * Live streams are tracked so that loading stays true while any is running and the destructor can
 * cancel them. The confirmation model is filled on demand from one reply's content.
 */
#include "ai_planning_model.h"

#include "inert_html.h"
#include "providers/provider_scope.h"
#include "services/ai/ai_reply.h"
#include "services/ai/ai_service.h"

#include <utility>

AiPlanningModel::AiPlanningModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_service(new AIService(this, ProviderScope::current()->clock()))
{
    // The service starts on the first offered model, and its modelChanged is forwarded as this
    // model's notify signal.
    m_service->setModel(AiModelChoices::defaultModel());
    connect(m_service, &AIService::modelChanged, this, &AiPlanningModel::modelChanged);
}

AiPlanningModel::~AiPlanningModel()
{
    // Replies still streaming are dropped with the screen and their connections closed.
    for (const QPointer<AiStream>& stream : std::as_const(m_streams)) {
        if (stream) {
            // Disconnecting first means nothing the cancelled stream sends afterwards reaches this
            // object while it is being destroyed.
            stream->disconnect(this);
            stream->cancel();
        }
    }
}

QString AiPlanningModel::model() const
{
    return m_service->model();
}

void AiPlanningModel::setModel(const QString& model)
{
    m_service->setModel(model);
}

void AiPlanningModel::setSettings(AiSettingsModel* settings)
{
    if (settings == m_settings)
        return;
    // Only this model's connections to the old settings object are dropped.
    if (m_settings)
        m_settings->disconnect(this);
    m_settings = settings;
    if (m_settings)
        connect(m_settings, &AiSettingsModel::loaded, this, &AiPlanningModel::onSettingsLoaded);
    emit settingsChanged();
}

bool AiPlanningModel::sendMessage(const QString& text)
{
    const QString prompt = text.trimmed();
    if (prompt.isEmpty())
        return false;
    // Until the secret store has answered, the prompt is queued and reported as taken;
    // onSettingsLoaded later sends it or asks for settings.
    if (m_settings && !m_settings->isLoaded()) {
        m_waitingPrompts.append(prompt);
        return true;
    }
    // A missing settings object counts as not configured.
    if (!m_settings || !m_settings->isConfigured()) {
        emit settingsRequired(prompt);
        return false;
    }
    startRequest(prompt);
    return true;
}

void AiPlanningModel::onSettingsLoaded()
{
    // The queue is taken out and left empty before any request starts.
    const QStringList prompts = std::exchange(m_waitingPrompts, {});
    for (const QString& prompt : prompts) {
        if (m_settings->isConfigured())
            startRequest(prompt);
        else
            emit settingsRequired(prompt);
    }
}

void AiPlanningModel::startRequest(const QString& prompt)
{
    // Example: with 4 messages, the request goes to row 4 and its reply to row 5, both inserted in
    // one step.
    const int userRow = int(m_messages.size());
    const int replyRow = userRow + 1;
    beginInsertRows({}, userRow, replyRow);
    m_messages.append({QStringLiteral("user"), prompt, aireply::displayText(prompt), {}, nullptr});
    m_messages.append(
        {QStringLiteral("ai"), QString(), QString(), QString(), new AiProposalModel(this)});
    endInsertRows();
    emit countChanged();

    // The endpoint and key are read again for each request, so a save made between requests
    // applies to the next one.
    m_service->setBaseUrl(m_settings->baseUrl());
    m_service->setApiKey(m_settings->apiKey());
    AiStream* stream = m_service->generateContentStream(prompt);
    // The message list only grows, so the reply keeps its row.
    connect(stream, &AiStream::pieceReceived, this, [this, replyRow](const QString& piece) {
        // The whole accumulated text is passed on each time, so the display text and the extracted
        // proposals always cover the reply so far.
        setContent(replyRow, m_messages.at(replyRow).content + piece);
    });
    connect(stream, &AiStream::finished, this, [this, stream] { forgetStream(stream); });
    m_streams.append(stream);
    // Only the step from zero to one stream changes loading.
    if (m_streams.size() == 1)
        emit loadingChanged();
    stream->start();
}

void AiPlanningModel::forgetStream(AiStream* stream)
{
    m_streams.removeOne(stream);
    // Only the step from one stream back to none changes loading.
    if (m_streams.isEmpty())
        emit loadingChanged();
}

void AiPlanningModel::setContent(int row, const QString& content)
{
    Message& message = m_messages[row];
    message.content = content;
    message.displayText = aireply::displayText(content);
    // Request rows keep an empty replyHtml and have no proposals model; an empty reply skips the
    // Markdown and extraction work.
    if (message.role != u"user" && !content.isEmpty()) {
        message.replyHtml = inerthtml::fromMarkdown(message.displayText);
        message.proposals->setEvents(aireply::extractEvents(content));
    }
    emit dataChanged(index(row), index(row), {ContentRole, DisplayTextRole, ReplyHtmlRole});
}

void AiPlanningModel::prepareConfirmation(int row)
{
    // An invalid row or a request row empties the confirmation model, so it never keeps an earlier
    // reply's events.
    if (row < 0 || row >= m_messages.size() || m_messages.at(row).role == u"user") {
        m_confirmation.clear();
        return;
    }
    m_confirmation.setEvents(aireply::extractEvents(m_messages.at(row).content));
}

int AiPlanningModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant AiPlanningModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Message& message = m_messages.at(index.row());
    switch (role) {
    case RoleRole:
        return message.role;
    case ContentRole:
        return message.content;
    case DisplayTextRole:
        return message.displayText;
    case ReplyHtmlRole:
        return message.replyHtml;
    case IsUserRole:
        return message.role == u"user";
    case ProposalsRole:
        return QVariant::fromValue(message.proposals);
    default:
        return {};
    }
}

QHash<int, QByteArray> AiPlanningModel::roleNames() const
{
    return {
        {RoleRole, "role"},           {ContentRole, "content"}, {DisplayTextRole, "displayText"},
        {ReplyHtmlRole, "replyHtml"}, {IsUserRole, "isUser"},   {ProposalsRole, "proposals"}};
}
