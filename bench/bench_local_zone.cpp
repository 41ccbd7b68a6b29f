// Local time with the zone followed, against conversions that need no zone, in the same run:
//   convert/pinned    100 000 local-time round trips with TZ naming the zone file, as the app
//                     starts / the same in UTC
//   convert/followed  the same after the zone has been read again, as after a zone change
//   convert/unpinned  the same without TZ, which the app avoids / the same in UTC
//   follow            following a zone change over a box of 100 000 plan events (the zone read
//                     again, every event read again) / opening that box
// The `ratio` counter is subject time over floor time; `floor_ms` is the floor per iteration.
// Times are CPU times of the process, which keeps other work on the machine out of them.

#include "boxstore/box_store.h"
#include "models/local_zone.h"
#include "models/plan_event.g.h"
#include "providers/local_zone_notifier.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int kConversions = 100000;
constexpr int kEvents = 100000;
constexpr qint64 kFirstMs = 1740787200000; // 2025-03-01, with a daylight-saving change ahead
const auto kAdapter = std::make_shared<PlanEventAdapter>();

double cpuSeconds()
{
    timespec t = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double secondsSince(double start)
{
    return cpuSeconds() - start;
}

void report(benchmark::State& state, double subject, double floor)
{
    state.counters["floor_ms"] = floor * 1000 / double(state.iterations());
    state.counters["ratio"] = subject / floor;
}

// Every 40 minutes over about eight years: date-times as a large box holds them.
double roundTrips(Qt::TimeSpec spec)
{
    const double start = cpuSeconds();
    qint64 sum = 0;
    for (int i = 0; i < kConversions; ++i) {
        const QDateTime t = QDateTime::fromMSecsSinceEpoch(kFirstMs + qint64(i) * 2400000, spec);
        sum += t.time().hour() + t.toMSecsSinceEpoch() % 7;
    }
    benchmark::DoNotOptimize(sum);
    return secondsSince(start);
}

enum class Zone
{
    Pinned,
    Followed,
    Unpinned
};

void convert(benchmark::State& state)
{
    const auto zone = Zone(state.range(0));
    qunsetenv("TZ");
    if (zone != Zone::Unpinned)
        localzone::pinSystemZone();
    tzset();
    if (zone == Zone::Followed)
        localzone::reread();
    double subject = 0, floor = 0;
    for (auto _ : state) {
        floor += roundTrips(Qt::UTC);
        const double t = roundTrips(Qt::LocalTime);
        subject += t;
        state.SetIterationTime(t);
    }
    report(state, subject, floor);
    localzone::pinSystemZone();
    tzset();
}
BENCHMARK(convert)
    ->ArgName("zone")
    ->Arg(int(Zone::Pinned))
    ->Arg(int(Zone::Followed))
    ->Arg(int(Zone::Unpinned))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

QString eventBox()
{
    static QTemporaryDir dir;
    static const bool filled = [] {
        box::BoxStore store(dir.path());
        store.registerAdapter(kAdapter);
        box::Box* box = store.openBox("plan_events", nullptr, kAdapter.get());
        for (int i = 0; i < kEvents; ++i) {
            const QDateTime start =
                QDateTime::fromMSecsSinceEpoch(kFirstMs + qint64(i) * 2400000, Qt::LocalTime);
            const PlanEvent event({.title = QStringLiteral("计划事件 %1").arg(i),
                                   .startTime = start,
                                   .endTime = start.addSecs(3600),
                                   .sortOrder = i});
            box->put(event.id(), box::Value::object(event.boxObject()));
        }
        box->close();
        return true;
    }();
    (void)filled;
    return dir.path();
}

void follow(benchmark::State& state)
{
    localzone::pinSystemZone();
    double subject = 0, floor = 0;
    for (auto _ : state) {
        box::BoxStore store(eventBox());
        store.registerAdapter(kAdapter);
        double start = cpuSeconds();
        box::Box* box = store.openBox("plan_events", nullptr, kAdapter.get());
        floor += secondsSince(start);
        if (!box || box->length() != kEvents) {
            state.SkipWithError("the box did not open whole");
            break;
        }
        LocalZoneNotifier zone(box);
        start = cpuSeconds();
        zone.follow();
        const double t = secondsSince(start);
        subject += t;
        state.SetIterationTime(t);
    }
    report(state, subject, floor);
}
BENCHMARK(follow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
