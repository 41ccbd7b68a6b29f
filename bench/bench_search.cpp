// One keystroke's search over 100 000 realistic plan events (matching, grouping and ordering
// the rows the search shows), against merely iterating the same list and testing each title and
// place for the typed text as it is (no folding of case or width). Times are the thread's CPU
// time. The `ratio` counter is search time over iteration time; `floor_ms` is the floor per
// iteration. `reindex_ms` is the index
// built again after a publish that changed one event, as the first keystroke after it does.

#include "viewrules/search_rules.h"

#include <QUuid>

#include <array>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {


constexpr int kEvents = 100000;
constexpr int kHabits = 30;
constexpr int kCountdowns = 100;
constexpr int kRowsPerGroup = 50;
const QDate kToday(2026, 12, 16);

// CPU time of this thread, which leaves the other work of a shared machine out.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString eventId(int i)
{
    static const QUuid space(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    return QUuid::createUuidV5(space, QString::number(i)).toString(QUuid::WithoutBraces);
}

// Titles as people write them: Chinese, Latin and both, with names and numbers.
QString titleOf(int i)
{
    static const std::array<const char*, 16> kTitles = {"周会",
                                                        "项目评审 %1",
                                                        "Weekly sync with %1",
                                                        "买菜",
                                                        "健身 Gym",
                                                        "写周报",
                                                        "Review PR #%1",
                                                        "看牙医 Dentist",
                                                        "复盘 Q%1",
                                                        "读书《人类简史》",
                                                        "开会讨论 %1 方案",
                                                        "给%1打电话",
                                                        "Deploy release 2.%1",
                                                        "准备 %1 的面试",
                                                        "跑步 5km",
                                                        "学习 English %1"};
    static const std::array<const char*, 8> kNames = {"Alice", "张伟", "Bob", "李娜",
                                                      "Orion", "王芳", "Kim", "陈晨"};
    const QString title = QString::fromUtf8(kTitles[i % kTitles.size()]);
    if (!title.contains(QLatin1String("%1")))
        return title;
    return title.arg(i % 3 == 0 ? QString::fromUtf8(kNames[i % kNames.size()])
                                : QString::number(i % 97));
}

QString placeOf(int i)
{
    static const std::array<const char*, 6> kPlaces = {"3号会议室", "Room B-204",       "家",
                                                       "公司",      "星巴克 Starbucks", "体育馆"};
    return QString::fromUtf8(kPlaces[i % kPlaces.size()]);
}

// The mix of the start-up benchmark's realistic plan: habits, countdowns, and tasks over three
// years before and one after today, most past ones done, three in ten with a place.
QList<PlanEvent> realisticPlan()
{
    QList<PlanEvent> events;
    events.reserve(kEvents);
    for (int i = 0; i < kEvents; ++i) {
        PlanEvent::Init init;
        init.id = eventId(i);
        init.title = titleOf(i);
        if (i < kHabits) {
            init.isHabit = true;
            init.startTime = QDateTime(kToday.addYears(-1), QTime(7, 0));
        } else if (i < kHabits + kCountdowns) {
            init.isCountdown = true;
            init.deadline = QDateTime(kToday.addDays(i * 3 - 60), QTime(18, 0));
        } else {
            const QDate day = kToday.addDays(-3 * 365 + (i * 7919) % (4 * 365));
            init.startTime = QDateTime(day, QTime(7 + i % 14, (i % 4) * 15));
            init.endTime = init.startTime->addSecs(3600);
            init.isCompleted = day < kToday ? i % 10 != 0 : i % 20 == 0;
            if (i % 10 < 3)
                init.location = placeOf(i);
        }
        init.isImportant = i % 5 < 2;
        init.isUrgent = i % 20 < 7;
        events.append(PlanEvent(init));
    }
    // In the store's order, by id.
    std::sort(events.begin(), events.end(),
              [](const PlanEvent& a, const PlanEvent& b) { return a.id() < b.id(); });
    return events;
}

const QList<PlanEvent>& plan()
{
    static const QList<PlanEvent> events = realisticPlan();
    return events;
}

// The floor: one pass over the list testing each title and place for the text as typed.
int iterate(const QList<PlanEvent>& events, const QString& typed)
{
    int found = 0;
    for (const PlanEvent& e : events)
        found += e.title().contains(typed) || (e.location() && e.location()->contains(typed));
    return found;
}

const std::array<const char*, 5> kKeystrokes = {"会", "会议", "review", "ＲＥＶ", "xyz"};

void keystroke(benchmark::State& state)
{
    const QString typed = QString::fromUtf8(kKeystrokes[state.range(0)]);
    state.SetLabel(kKeystrokes[state.range(0)]);
    const search::SearchIndex index(plan());
    double subject = 0;
    double floor = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        benchmark::DoNotOptimize(iterate(plan(), typed));
        floor += cpuSeconds() - start;

        start = cpuSeconds();
        const search::Found found = search::find(index, typed, kRowsPerGroup);
        const double t = cpuSeconds() - start;
        benchmark::DoNotOptimize(found.totals.data());
        subject += t;
        state.SetIterationTime(t);
    }
    state.counters["floor_ms"] = floor * 1000 / double(state.iterations());
    state.counters["ratio"] = subject / floor;
}
BENCHMARK(keystroke)
    ->DenseRange(0, int(kKeystrokes.size()) - 1)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

// The first keystroke after a publish that changed one event: the index is built again,
// folding that event alone.
void keystrokeAfterAChange(benchmark::State& state)
{
    const search::SearchIndex previous(plan());
    QList<PlanEvent> changed = plan();
    double reindex = 0;
    int round = 0;
    for (auto _ : state) {
        changed[kEvents / 2] = changed[kEvents / 2].copyWith({.title = titleOf(++round)});
        const double start = cpuSeconds();
        const search::SearchIndex index(changed, previous);
        reindex += cpuSeconds() - start;
        const search::Found found = search::find(index, QStringLiteral("会议"), kRowsPerGroup);
        const double t = cpuSeconds() - start;
        benchmark::DoNotOptimize(found.totals.data());
        state.SetIterationTime(t);
    }
    state.counters["reindex_ms"] = reindex * 1000 / double(state.iterations());
}
BENCHMARK(keystrokeAfterAChange)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
