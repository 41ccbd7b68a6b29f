/*
 * Answers the scheduler interface from memory. Every operation goes through answer, which applies
 * it at once or, while held, queues it with its callback until release. apply records the call and
 * gives it the next index. It then reports the armed failure, or updates the pending map and
 * reports success.
 */
#include "notification_scheduler_double.h"

void NotificationSchedulerDouble::initialise(Done done)
{
    answer({Op::initialise, 0, {}, {}}, std::move(done));
}

void NotificationSchedulerDouble::cancelAll(Done done)
{
    answer({Op::cancelAll, 0, {}, {}}, std::move(done));
}

void NotificationSchedulerDouble::schedule(int id, const QString& text, const QDateTime& fireAt,
                                           Done done)
{
    answer({Op::schedule, id, text, fireAt}, std::move(done));
}

void NotificationSchedulerDouble::failCall(int index, const QString& error)
{
    // Only one failure is armed at a time; a second call replaces the first.
    m_failure = std::pair{index, error};
}

void NotificationSchedulerDouble::hold()
{
    m_held = true;
}

void NotificationSchedulerDouble::release()
{
    m_held = false;
    while (!m_waiting.isEmpty()) {
        auto [call, done] = m_waiting.takeFirst();
        apply(call, std::move(done));
    }
}

int NotificationSchedulerDouble::count(Op op) const
{
    return int(
        std::count_if(m_calls.begin(), m_calls.end(), [op](const Call& c) { return c.op == op; }));
}

void NotificationSchedulerDouble::answer(Call call, Done done)
{
    if (m_held)
        m_waiting.append({std::move(call), std::move(done)});
    else
        apply(call, std::move(done));
}

void NotificationSchedulerDouble::apply(const Call& call, Done done)
{
    m_calls.append(call);
    // The index is taken when the call is applied, so a held call gets its number on release.
    const int index = m_callCount++;
    if (m_failure && m_failure->first == index) {
        done(m_failure->second);
        return;
    }
    if (call.op == Op::cancelAll)
        m_pending.clear();
    else if (call.op == Op::schedule)
        m_pending.insert(call.id, {call.text, call.fireAt});
    done(QString());
}
