// The calendar's markers for one month page (42 days) with 10 000 plan events in the store,
// read from the day index as the calendar does, against merely iterating the same list and
// reading the fields the event loader looks at. The index is built once per publish, so
// `dayIndex` times its build over 100 000 events against the same kind of pass and prints the
// heap it holds per event (`bytes_per_event`). `ratio` is subject time over floor time;
// `floor_ms` is the floor per iteration.

#include "viewrules/calendar_rules.h"
#include "viewrules/day_index.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>

namespace {

using Clock = std::chrono::steady_clock;

const QDate kToday(2026, 12, 16);
// The December 2026 page: Sunday 29 November to Saturday 9 January.
const QDate kPageFirst(2026, 11, 29);
constexpr int kPageDays = 42;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Heap bytes in use, the allocator's mapped blocks included.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

// Tasks over a year around today, one habit in ten and one countdown in ten.
QList<PlanEvent> sampleEvents(int count)
{
    const QDateTime base(kToday.addDays(-180), QTime(8, 0));
    QList<PlanEvent> events;
    for (int i = 0; i < count; ++i) {
        PlanEvent::Init init;
        init.title = QStringLiteral("计划事件 %1").arg(i);
        init.startTime = base.addSecs(qint64(i) * 3600 * 24 * 360 / count);
        init.isHabit = i % 10 == 0;
        init.isCountdown = i % 10 == 5;
        if (init.isCountdown)
            init.deadline = init.startTime->addDays(30);
        events.append(PlanEvent(init));
    }
    return events;
}

// The floor: one pass over the list touching what decides a marker.
qint64 iterate(const QList<PlanEvent>& events)
{
    qint64 sum = 0;
    for (const PlanEvent& e : events) {
        if (e.startTime())
            sum += e.startTime()->toMSecsSinceEpoch() + e.isHabit() + e.isCountdown() +
                   (e.deadline() ? 1 : 0);
    }
    return sum;
}

void monthPageMarkers(benchmark::State& state)
{
    const QList<PlanEvent> events = sampleEvents(10000);
    const DayIndex index(events);
    const QDate pageLast = kPageFirst.addDays(kPageDays - 1);
    double subject = 0;
    double floor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(iterate(events));
        floor += secondsSince(start);

        start = Clock::now();
        const QList<int> counts = calendarview::markerCounts(
            index.eventsStartingIn(kPageFirst, pageLast), kPageFirst, kPageDays, kToday);
        const double t = secondsSince(start);
        benchmark::DoNotOptimize(counts.data());
        subject += t;
        state.SetIterationTime(t);
        if (counts.size() != kPageDays || counts[17] == 0)
            state.SkipWithError("the page has no markers");
    }
    state.counters["floor_ms"] = floor * 1000 / double(state.iterations());
    state.counters["ratio"] = subject / floor;
}
BENCHMARK(monthPageMarkers)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

void dayIndex(benchmark::State& state)
{
    const QList<PlanEvent> events = sampleEvents(100000);
    double subject = 0;
    double floor = 0;
    double held = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(iterate(events));
        floor += secondsSince(start);

        malloc_trim(0);
        const double before = heapBytes();
        start = Clock::now();
        const DayIndex index(events);
        const double t = secondsSince(start);
        held = heapBytes() - before;
        subject += t;
        state.SetIterationTime(t);
        if (index.eventsOn(QDateTime(kToday, QTime(0, 0))).isEmpty())
            state.SkipWithError("today has no events");
    }
    state.counters["floor_ms"] = floor * 1000 / double(state.iterations());
    state.counters["ratio"] = subject / floor;
    state.counters["bytes_per_event"] = held / double(events.size());
}
BENCHMARK(dayIndex)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
