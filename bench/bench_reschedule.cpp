// A reschedule of 10 000 plan events, every one qualifying, through the scheduler test double,
// against merely iterating the same list and reading the fields a reschedule looks at.
// The `ratio` counter is reschedule time over iteration time; `floor_ms` is the floor per
// iteration.

#include "services/notifications/notification_scheduler_double.h"
#include "services/notifications/notification_service.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvents = 10000;
const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 0));

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QList<PlanEvent> sampleEvents()
{
    QList<PlanEvent> events;
    for (int i = 0; i < kEvents; ++i) {
        PlanEvent::Init init;
        init.title = QStringLiteral("计划事件 %1").arg(i);
        init.startTime = kNow.addSecs(3600 + 60 * i);
        init.isImportant = i % 2 == 0;
        init.isUrgent = i % 3 == 0;
        events.append(PlanEvent(init));
    }
    return events;
}

// The floor: one pass over the list touching what qualifies an event.
qint64 iterate(const QList<PlanEvent>& events)
{
    qint64 sum = 0;
    for (const PlanEvent& e : events) {
        if (!e.isCompleted() && !e.isCountdown() && e.startTime())
            sum += e.startTime()->toMSecsSinceEpoch() + e.isImportant() + e.isUrgent() +
                   e.id().size() + e.title().size();
    }
    return sum;
}

void rescheduleAll(benchmark::State& state)
{
    const QList<PlanEvent> events = sampleEvents();
    const ReminderSettingsState settings = ReminderSettingsState::defaults();
    double subject = 0;
    double floor = 0;
    for (auto _ : state) {
        auto scheduler = std::make_shared<NotificationSchedulerDouble>();
        NotificationService service(scheduler, [] { return kNow; });
        service.initialize();

        auto start = Clock::now();
        benchmark::DoNotOptimize(iterate(events));
        floor += secondsSince(start);

        start = Clock::now();
        service.rescheduleAll(events, settings);
        const double t = secondsSince(start);
        subject += t;
        state.SetIterationTime(t);
        if (scheduler->pending().size() != kEvents)
            state.SkipWithError("not every event was scheduled");
    }
    state.counters["floor_ms"] = floor * 1000 / double(state.iterations());
    state.counters["ratio"] = subject / floor;
}
BENCHMARK(rescheduleAll)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
