#pragma once

#include "models/plan_event.h"
#include "models/reminder_settings.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class PlanEventsNotifier;
class ReminderSettingsNotifier;

// The changes made from the interface, each undoable and redoable as one step. A step keeps
// the records of exactly the events it touched, before and after, so an undo restores those
// and nothing a change from elsewhere (the CLI's add, a sync) did in between. Undo and redo are
// ordinary writes through the store, published like any other. A step whose events were changed
// from elsewhere since (a sync took another device's edit) is refused and dropped, so that an
// undo never overwrites what came from the server; refused() names it.
class PlanHistory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY stepsChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY stepsChanged)
public:
    static constexpr qsizetype kMaxSteps = 100;

    // Who names a new step to the user: the undo snack bar (through recorded()), or the view
    // that made the change, in a snack bar of its own.
    enum class Notice
    {
        snackBar,
        shownByView
    };

    // Called once a change's write has completed, with its error or an empty text.
    using Done = std::function<void(const QString& error)>;

    PlanHistory(PlanEventsNotifier& events, ReminderSettingsNotifier& reminders,
                QObject* parent = nullptr);

    // Writes the puts and removals with one publish, as one step named by `text`.
    void change(const QString& text, const QList<PlanEvent>& puts,
                const QStringList& removedIds = {}, Notice notice = Notice::snackBar,
                Done done = {});
    // "已添加「…」" for a new event, "已修改「…」" for a stored one.
    void addEvent(const PlanEvent& event);
    // "已删除「…」"; an id that is not stored changes nothing.
    void deleteEvent(const QString& id);
    // The store's toggleComplete as a step: "已打卡「…」", "已完成「…」" and their opposites.
    void toggleComplete(const PlanEvent& event, std::optional<QDateTime> date = std::nullopt);
    // Runs `change` on the reminder settings and keeps what it changed as a step.
    void changeReminders(const QString& text, const std::function<void()>& change);

    // A step's text in the app's style: "已删除「开会」".
    static QString text(const QString& verb, const QString& name);
    // The text of a drag: "已移动到「重要不紧急」" into another quadrant, "已移动「…」" otherwise.
    static QString movedText(const PlanEvent& before, const PlanEvent& after);

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();

signals:
    // A new step was written that the undo snack bar names.
    void recorded(const QString& text);
    void undone(const QString& text);
    void redone(const QString& text);
    // An undo (or a redo) was not written: an event of its step, named by `title`, has changed
    // since.
    void refused(const QString& title, bool undoing);
    void stepsChanged();

private:
    // Records as a step leaves them: puts stored as they are, ids absent.
    struct Records
    {
        QList<PlanEvent> puts;
        QStringList removedIds;
    };
    struct Step
    {
        QString text;
        std::function<void(Done)> undo;
        std::function<void(Done)> redo;
        Records before; // what an undo writes back
        Records after;  // what a redo writes again
    };
    using Steps = std::deque<std::shared_ptr<const Step>>;

    void push(std::shared_ptr<const Step> step);
    void move(Steps& from, Steps& to, bool undoing);
    void putBack(const std::shared_ptr<const Step>& step, bool undoing);
    std::function<void(Done)> writer(const QList<PlanEvent>& puts,
                                     const QStringList& removedIds) const;
    // The title of an event whose record is no longer as `records` left it, if any.
    std::optional<QString> changedSince(const Records& records) const;

    PlanEventsNotifier& m_events;
    ReminderSettingsNotifier& m_reminders;
    Steps m_undo; // newest last
    Steps m_redo; // newest last
};
