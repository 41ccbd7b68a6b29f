#pragma once

#include "notification_scheduler.h"

#include <QList>
#include <QMap>

#include <optional>

// A scheduler for tests: records every call, keeps the pending reminders, fails on demand and,
// when held, answers only when told to (a slow platform).
class NotificationSchedulerDouble : public NotificationScheduler
{
public:
    enum class Op
    {
        initialise,
        cancelAll,
        schedule,
    };
    struct Call
    {
        Op op;
        int id = 0;
        QString text;
        QDateTime fireAt;
    };
    struct Pending
    {
        QString text;
        QDateTime fireAt;
        friend bool operator==(const Pending&, const Pending&) = default;
    };

    void initialise(Done done) override;
    void cancelAll(Done done) override;
    void schedule(int id, const QString& text, const QDateTime& fireAt, Done done) override;

    // The call with this zero-based index (counting every operation) fails with `error`.
    void failCall(int index, const QString& error);
    // While held, answers wait until release() (in the order the calls came).
    void hold();
    // Answers every waiting call (including calls made while answering) and stops holding.
    void release();

    const QList<Call>& calls() const { return m_calls; }
    int count(Op op) const;
    const QMap<int, Pending>& pending() const { return m_pending; }

private:
    void answer(Call call, Done done);
    void apply(const Call& call, Done done);

    QList<Call> m_calls;
    QMap<int, Pending> m_pending;
    std::optional<std::pair<int, QString>> m_failure;
    int m_callCount = 0;
    bool m_held = false;
    QList<std::pair<Call, Done>> m_waiting;
};
