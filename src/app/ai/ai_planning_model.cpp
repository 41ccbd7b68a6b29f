#include "ai_planning_model.h"

#include "ai_settings_model.h"
#include "inert_html.h"
#include "models/day_rules.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "services/ai/ai_service.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <utility>

namespace {

const QString kDefaultModel = QStringLiteral("Qwen/Qwen3-8B");
const QString kUntitled = QStringLiteral("未命名任务");
const QString kUndecided = QStringLiteral("待定");

// Both patterns take the shortest block; \s covers Unicode blanks as the reply's own text may.
const QRegularExpression& proposalBlock()
{
    static const QRegularExpression pattern(QStringLiteral("```json\\s*\\[[\\s\\S]*?\\]\\s*```"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

const QRegularExpression& proposalArray()
{
    static const QRegularExpression pattern(QStringLiteral("```json\\s*(\\[[\\s\\S]*?\\])\\s*```"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// Date, optional time with seconds and fraction, optional zone; ASCII digits only.
const QRegularExpression& isoDateTime()
{
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
                       "(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
                       "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    return pattern;
}

struct ParseError
{
    QString message;
};

std::optional<QString> optionalText(const QJsonObject& object, const QString& name, int index)
{
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw ParseError{
            QStringLiteral("member \"%1\" of element %2 is not a text").arg(name).arg(index)};
    return value.toString();
}

bool flag(const QJsonObject& object, const QString& name, int index)
{
    const QJsonValue value = object.value(name);
    if (value.isUndefined() || value.isNull())
        return false;
    if (!value.isBool())
        throw ParseError{
            QStringLiteral("member \"%1\" of element %2 is not a boolean").arg(name).arg(index)};
    return value.toBool();
}

std::optional<QDateTime> dateTimeMember(const QJsonObject& object, const QString& name, int index)
{
    const std::optional<QString> text = optionalText(object, name, index);
    return text ? aireply::parseDateTime(*text) : std::nullopt;
}

PlanEvent proposedEvent(const QJsonValue& element, int index)
{
    if (!element.isObject())
        throw ParseError{QStringLiteral("element %1 is not an object").arg(index)};
    const QJsonObject object = element.toObject();
    return PlanEvent({
        .title = optionalText(object, QStringLiteral("title"), index).value_or(kUntitled),
        .startTime = dateTimeMember(object, QStringLiteral("startTime"), index),
        .endTime = dateTimeMember(object, QStringLiteral("endTime"), index),
        .location = optionalText(object, QStringLiteral("location"), index),
        .isImportant = flag(object, QStringLiteral("isImportant"), index),
        .isUrgent = flag(object, QStringLiteral("isUrgent"), index),
    });
}

QVariantList proposalRows(const QList<PlanEvent>& events)
{
    QVariantList rows;
    for (const PlanEvent& event : events) {
        rows.append(QVariantMap{{QStringLiteral("title"), event.title()},
                                {QStringLiteral("timeRange"), aireply::timeRange(event)},
                                {QStringLiteral("isUrgent"), event.isUrgent()}});
    }
    return rows;
}

} // namespace

namespace aireply {

QString displayText(const QString& content)
{
    QString text = content;
    return text.remove(proposalBlock()).trimmed();
}

QList<PlanEvent> extractEvents(const QString& content)
{
    const QRegularExpressionMatch match = proposalArray().match(content);
    if (!match.hasMatch())
        return {};
    try {
        QJsonParseError jsonError;
        const QJsonDocument document =
            QJsonDocument::fromJson(match.captured(1).toUtf8(), &jsonError);
        if (jsonError.error != QJsonParseError::NoError)
            throw ParseError{QStringLiteral("%1 at offset %2")
                                 .arg(jsonError.errorString())
                                 .arg(jsonError.offset)};
        if (!document.isArray())
            throw ParseError{QStringLiteral("the proposal is not an array")};
        QList<PlanEvent> events;
        const QJsonArray array = document.array();
        for (qsizetype i = 0; i < array.size(); ++i)
            events.append(proposedEvent(array.at(i), int(i)));
        return events;
    } catch (const ParseError& error) {
        qWarning().noquote() << "JSON Parse Error:" << error.message;
        return {};
    }
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    const QRegularExpressionMatch m = isoDateTime().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fraction = (m.captured(7) + QStringLiteral("00")).left(3);
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(),
                     fraction.toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (m.captured(8).isEmpty())
        return dayrules::wallClock(date, time);
    int offsetSeconds = 0;
    if (!m.captured(9).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 60 + minutes) * 60 * (m.captured(9) == u'-' ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

QString timeRange(const PlanEvent& event)
{
    const auto shown = [](const std::optional<QDateTime>& time, QStringView pattern) {
        return time ? time->toLocalTime().toString(pattern) : kUndecided;
    };
    return shown(event.startTime(), u"MM-dd HH:mm") + QStringLiteral(" - ") +
           shown(event.endTime(), u"HH:mm");
}

} // namespace aireply

void AiConfirmationModel::setEvents(const QList<PlanEvent>& events)
{
    beginResetModel();
    m_events = events;
    m_selectedIds.clear();
    for (const PlanEvent& event : events)
        m_selectedIds.insert(event.id());
    endResetModel();
    emit countChanged();
}

QList<PlanEvent> AiConfirmationModel::selectedEvents() const
{
    QList<PlanEvent> selected;
    for (const PlanEvent& event : m_events) {
        if (m_selectedIds.contains(event.id()))
            selected.append(event);
    }
    return selected;
}

void AiConfirmationModel::toggle(int row)
{
    if (row < 0 || row >= m_events.size())
        return;
    const QString& id = m_events.at(row).id();
    if (!m_selectedIds.remove(id))
        m_selectedIds.insert(id);
    emit dataChanged(index(row), index(row), {SelectedRole});
}

int AiConfirmationModel::confirm()
{
    const QList<PlanEvent> selected = selectedEvents();
    PlanEventsNotifier& store = ProviderScope::current()->planEvents();
    for (const PlanEvent& event : selected)
        store.addEvent(event);
    clear();
    return int(selected.size());
}

int AiConfirmationModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_events.size());
}

QVariant AiConfirmationModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const PlanEvent& event = m_events.at(index.row());
    switch (role) {
    case TitleRole:
        return event.title();
    case TimeRangeRole:
        return aireply::timeRange(event);
    case SelectedRole:
        return m_selectedIds.contains(event.id());
    default:
        return {};
    }
}

QHash<int, QByteArray> AiConfirmationModel::roleNames() const
{
    return {{TitleRole, "title"}, {TimeRangeRole, "timeRange"}, {SelectedRole, "selected"}};
}

AiPlanningModel::AiPlanningModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_service(new AIService(this, ProviderScope::current()->clock()))
{
    m_service->setModel(kDefaultModel);
    connect(m_service, &AIService::modelChanged, this, &AiPlanningModel::modelChanged);
}

AiPlanningModel::~AiPlanningModel()
{
    // Replies still streaming are dropped with the screen and their connections closed.
    for (const QPointer<AiStream>& stream : std::as_const(m_streams)) {
        if (stream) {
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

QVariantList AiPlanningModel::modelChoices() const
{
    const auto choice = [](const QString& text, const QString& value) {
        return QVariantMap{{QStringLiteral("text"), text}, {QStringLiteral("value"), value}};
    };
    return {choice(QStringLiteral("Qwen 3 (8B)"), kDefaultModel),
            choice(QStringLiteral("DeepSeek R1 (Qwen3-8B)"),
                   QStringLiteral("deepseek-ai/DeepSeek-R1-0528-Qwen3-8B"))};
}

void AiPlanningModel::setSettings(AiSettingsModel* settings)
{
    if (settings == m_settings)
        return;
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
    if (m_settings && !m_settings->isLoaded()) {
        m_waitingPrompts.append(prompt);
        return true;
    }
    if (!m_settings || !m_settings->isConfigured()) {
        emit settingsRequired(prompt);
        return false;
    }
    startRequest(prompt);
    return true;
}

void AiPlanningModel::onSettingsLoaded()
{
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
    const int userRow = int(m_messages.size());
    const int replyRow = userRow + 1;
    beginInsertRows({}, userRow, replyRow);
    m_messages.append({QStringLiteral("user"), prompt, aireply::displayText(prompt), {}, {}});
    m_messages.append({QStringLiteral("ai"), QString(), QString(), QString(), {}});
    endInsertRows();
    emit countChanged();

    m_service->setBaseUrl(m_settings->baseUrl());
    m_service->setApiKey(m_settings->apiKey());
    AiStream* stream = m_service->generateContentStream(prompt);
    // The message list only grows, so the reply keeps its row.
    connect(stream, &AiStream::pieceReceived, this, [this, replyRow](const QString& piece) {
        setContent(replyRow, m_messages.at(replyRow).content + piece);
    });
    connect(stream, &AiStream::finished, this, [this, stream] { forgetStream(stream); });
    m_streams.append(stream);
    if (m_streams.size() == 1)
        emit loadingChanged();
    stream->start();
}

void AiPlanningModel::forgetStream(AiStream* stream)
{
    m_streams.removeOne(stream);
    if (m_streams.isEmpty())
        emit loadingChanged();
}

void AiPlanningModel::setContent(int row, const QString& content)
{
    Message& message = m_messages[row];
    message.content = content;
    message.displayText = aireply::displayText(content);
    if (message.role != u"user" && !content.isEmpty()) {
        message.replyHtml = inerthtml::fromMarkdown(message.displayText);
        message.proposals = proposalRows(aireply::extractEvents(content));
    }
    emit dataChanged(index(row), index(row),
                     {ContentRole, DisplayTextRole, ReplyHtmlRole, ProposalsRole});
}

void AiPlanningModel::prepareConfirmation(int row)
{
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
        return message.proposals;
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
