#pragma once

#include "ai_settings_model.h"
#include "models/plan_event.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AIService;
class AiStream;
class PlanEventsNotifier;

// How a reply is shown and what it proposes. Pure, so tests fix the text.
namespace aireply {

// The content without its proposal blocks, trimmed.
QString displayText(const QString& content);
// The events of the first proposal block, each with a new id; empty when there is none or it
// cannot be read (then "JSON Parse Error: ..." goes to the console).
QList<PlanEvent> extractEvents(const QString& content);
// An ISO 8601 date or date-time ("T" or a space between); local without a zone designator,
// UTC with one. Nothing for anything else.
std::optional<QDateTime> parseDateTime(const QString& text);
// "{start} - {end}" with "MM-dd HH:mm" and "HH:mm" in local time, "待定" where there is none.
QString timeRange(const PlanEvent& event);

} // namespace aireply

// The proposals of one reply while the confirmation dialog is open: every row starts ticked.
class AiConfirmationModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by AiPlanningModel")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role
    {
        TitleRole = Qt::UserRole + 1,
        TimeRangeRole,
        SelectedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void setEvents(const QList<PlanEvent>& events);
    // The ticked events in list order.
    QList<PlanEvent> selectedEvents() const;

    Q_INVOKABLE void toggle(int row);
    // Adds the ticked events to the plan in list order and returns how many.
    Q_INVOKABLE int confirm();
    Q_INVOKABLE void clear() { setEvents({}); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<PlanEvent> m_events;
    QSet<QString> m_selectedIds;
};

// The conversation of one AI planning screen: user requests and streamed replies, each reply
// with its display text and proposals. Leaving the screen destroys it and cancels its streams.
class AiPlanningModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QVariantList modelChoices READ modelChoices CONSTANT)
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
        ProposalsRole,
    };

    explicit AiPlanningModel(QObject* parent = nullptr);
    ~AiPlanningModel() override;

    QString model() const;
    void setModel(const QString& model);
    QVariantList modelChoices() const;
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
        QVariantList proposals;
    };

    void dispatch(const QString& prompt);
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
    AiConfirmationModel m_confirmation;
};
