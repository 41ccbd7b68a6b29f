// The box store against the least any store of these files must do, measured in the same run:
//   open        opening a box of 100 000 plan events / reading the file and computing its CRC-32
//   put         one put with its sync / appending the same frame and fdatasync
//   bulk_put    5 000 new events put into that box in one batch / appending their frames with
//               one sync; `cpu_ms` is the batch's CPU time
//   compaction  compacting that box (15 001 obsolete frames) / copying the file with fsync
//   publish     the plan store adding one event to that box and publishing the new list / the
//               same put with its sync alone
// The `ratio` counter is subject time over floor time; `floor_ms` is the floor per iteration.
// Floor and subject alternate, and each starts on a trimmed heap: a floor measured right after the
// subject freed its blocks would pay for the allocator's clean-up and look slower than it is.
// For open, `cpu_ratio` is the same in CPU time of the process, steadier on a busy machine.
// `bytes_per_event` is what an open box holds on the heap per event, against `file_bytes_per_event`
// on disk. The plan is a realistic mix: 30 habits with a year of check-ins, 100 countdowns, and
// tasks over four years, most past ones done.

#include "boxstore/box_store.h"
#include "boxstore/frame.h"
#include "models/local_zone.h"
#include "models/plan_event.g.h"
#include "providers/plan_provider.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEvents = 100000;
constexpr int kRewrites = 15000; // one more makes the obsolete share exceed 15%
const auto kAdapter = std::make_shared<PlanEventAdapter>();

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of the process, which leaves other work on the machine out.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

constexpr int kHabits = 30;
constexpr int kCountdowns = 100;
const QDate kToday(2026, 6, 1);
const QDate kFirstDay(2023, 6, 1); // tasks spread over four years up to a year after today

// Ids as the app makes them (random-looking UUIDs), but the same in every run.
QString eventId(int i)
{
    static const QUuid space(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    return QUuid::createUuidV5(space, QString::number(i)).toString(QUuid::WithoutBraces);
}

box::Value sampleEvent(int i)
{
    PlanEvent::Init init;
    init.id = eventId(i);
    init.sortOrder = i;
    if (i < kHabits) {
        init.title = QStringLiteral("习惯 %1").arg(i);
        init.isHabit = true;
        init.startTime = QDateTime(kToday.addYears(-1), QTime(7, 0));
        init.endTime = init.startTime->addSecs(1800);
        QList<QDateTime> checkIns;
        HabitExceptions exceptions;
        for (int day = 0; day < 365; ++day) {
            const QDate date = kToday.addDays(-day);
            if ((day + i) % 7 != 0)
                checkIns.append(QDateTime(date, QTime(7, 30)));
            if (day % 60 == 0)
                exceptions.set(date.toString(Qt::ISODate),
                               {QDateTime(date, QTime(20, 0)), QDateTime(date, QTime(20, 30))});
        }
        init.streakDates = std::move(checkIns);
        init.habitExceptions = std::move(exceptions);
    } else if (i < kHabits + kCountdowns) {
        init.title = QStringLiteral("倒计时 %1").arg(i);
        init.isCountdown = true;
        init.deadline = QDateTime(kToday.addDays(i * 3), QTime(0, 0));
    } else {
        const QDate day = kFirstDay.addDays(i % 1461);
        init.title = QStringLiteral("计划事件 %1 准备材料").arg(i);
        init.startTime = QDateTime(day, QTime(8 + i % 10, (i % 4) * 15));
        init.endTime = init.startTime->addSecs(3600);
        if (i % 3 == 0)
            init.location = QStringLiteral("会议室");
        init.isCompleted = day < kToday && i % 10 != 0;
    }
    init.isImportant = i % 2 == 0;
    init.isUrgent = i % 5 == 0;
    return box::Value::object(PlanEvent(init).boxObject());
}

// Heap bytes in use, the allocator's mapped blocks included.
double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

std::unique_ptr<box::BoxStore> newStore(const QString& dir)
{
    auto store = std::make_unique<box::BoxStore>(dir);
    store->registerAdapter(kAdapter);
    return store;
}

// Writes the box "plan_events" in dir as a run of puts would: kEvents events in the order they
// were made, then `rewrites` of existing keys. Frames are written directly, which is quicker than
// that many puts.
void fillBox(const QString& dir, int rewrites)
{
    box::AdapterRegistry adapters;
    adapters.add(kAdapter);
    QByteArray bytes;
    const auto append = [&](int key, int event) {
        const box::Value value = sampleEvent(event);
        QByteArray frame;
        box::encodeFrame(eventId(key), &value, adapters, frame, nullptr);
        bytes += frame;
    };
    for (int i = 0; i < kEvents; ++i)
        append(i, i);
    for (int i = 0; i < rewrites; ++i)
        append(i * 7 % kEvents, i);
    QFile file(dir + "/" + box::BoxStore::boxFileName("plan_events"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("Cannot write the benchmark's box");
}

const QTemporaryDir& eventBox()
{
    static QTemporaryDir dir;
    static const bool filled = (fillBox(dir.path(), 0), true);
    (void)filled;
    return dir;
}

const QTemporaryDir& boxWithObsoleteFrames()
{
    static QTemporaryDir dir;
    static const bool filled = (fillBox(dir.path(), kRewrites), true);
    (void)filled;
    return dir;
}

void report(benchmark::State& state, double subject, double floor)
{
    state.counters["floor_ms"] = floor * 1000 / double(state.iterations());
    state.counters["ratio"] = subject / floor;
}

void syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    ::fsync(fd);
    ::close(fd);
}

void open(benchmark::State& state)
{
    const QString dir = eventBox().path();
    const QString path = dir + "/plan_events.data";
    double subject = 0, floor = 0, cpuSubject = 0, cpuFloor = 0, heap = 0, fileBytes = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        auto start = Clock::now();
        double cpuStart = cpuSeconds();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(box::frameChecksum(bytes));
        floor += secondsSince(start);
        cpuFloor += cpuSeconds() - cpuStart;

        ::malloc_trim(0);
        const double heapBefore = heapBytes();
        auto store = newStore(dir);
        start = Clock::now();
        cpuStart = cpuSeconds();
        box::Box* box = store->openBox("plan_events", nullptr, kAdapter.get());
        const double t = secondsSince(start);
        cpuSubject += cpuSeconds() - cpuStart;
        subject += t;
        state.SetIterationTime(t);
        heap += heapBytes() - heapBefore;
        if (!box || box->length() != kEvents)
            state.SkipWithError("the box did not open whole");
        fileBytes = double(bytes.size());
    }
    report(state, subject, floor);
    state.counters["cpu_ratio"] = cpuSubject / cpuFloor;
    state.counters["cpu_ms"] = cpuSubject * 1000 / double(state.iterations());
    state.counters["bytes_per_event"] = heap / double(state.iterations()) / kEvents;
    state.counters["file_bytes_per_event"] = fileBytes / kEvents;
}
BENCHMARK(open)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void put(benchmark::State& state)
{
    QTemporaryDir dir;
    auto store = newStore(dir.path());
    box::Box* box = store->openBox("plan_events", nullptr, kAdapter.get());
    const int raw = ::open(QFile::encodeName(dir.path() + "/raw").constData(),
                           O_WRONLY | O_CREAT | O_APPEND, 0644);
    box::AdapterRegistry adapters;
    adapters.add(kAdapter);
    double subject = 0, floor = 0;
    int i = 0;
    for (auto _ : state) {
        const QString key = QStringLiteral("event-%1").arg(i);
        const box::Value event = sampleEvent(i++);
        QByteArray frame;
        box::encodeFrame(key, &event, adapters, frame, nullptr);

        auto start = Clock::now();
        benchmark::DoNotOptimize(::write(raw, frame.constData(), size_t(frame.size())));
        ::fdatasync(raw);
        floor += secondsSince(start);

        start = Clock::now();
        box->put(key, event);
        if (!box->flush())
            state.SkipWithError("put failed");
        const double t = secondsSince(start);
        subject += t;
        state.SetIterationTime(t);
    }
    ::close(raw);
    report(state, subject, floor);
}
BENCHMARK(put)->UseManualTime()->Unit(benchmark::kMicrosecond);

void bulkPut(benchmark::State& state)
{
    constexpr int kBatch = 5000;
    box::AdapterRegistry adapters;
    adapters.add(kAdapter);
    QList<box::Box::Write> writes;
    QByteArray frames;
    for (int i = kEvents; i < kEvents + kBatch; ++i) {
        const box::Value event = sampleEvent(i);
        QByteArray frame;
        box::encodeFrame(eventId(i), &event, adapters, frame, nullptr);
        frames += frame;
        writes.append({eventId(i), event});
    }
    QTemporaryDir work;
    const QString path = work.path() + "/plan_events.data";
    double subject = 0, floor = 0, cpuSubject = 0;
    for (auto _ : state) {
        QFile::remove(path);
        QFile::copy(eventBox().path() + "/plan_events.data", path);
        ::malloc_trim(0);
        const int raw = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
        auto start = Clock::now();
        benchmark::DoNotOptimize(::write(raw, frames.constData(), size_t(frames.size())));
        ::fdatasync(raw);
        floor += secondsSince(start);
        ::ftruncate(raw, QFileInfo(eventBox().path() + "/plan_events.data").size());
        ::close(raw);

        auto store = newStore(work.path());
        box::Box* box = store->openBox("plan_events", nullptr, kAdapter.get());
        start = Clock::now();
        const double cpuStart = cpuSeconds();
        box->writeAll(writes);
        const bool written = box->flush();
        const double t = secondsSince(start);
        cpuSubject += cpuSeconds() - cpuStart;
        subject += t;
        state.SetIterationTime(t);
        if (!written || box->length() != kEvents + kBatch)
            state.SkipWithError("the batch was not written whole");
    }
    report(state, subject, floor);
    // The floor waits for the disk, so its CPU time says little; the subject's is steadier.
    state.counters["cpu_ms"] = cpuSubject * 1000 / double(state.iterations());
}
BENCHMARK(bulkPut)->Name("bulk_put")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void compaction(benchmark::State& state)
{
    const QString prepared = boxWithObsoleteFrames().path() + "/plan_events.data";
    QTemporaryDir work;
    const QString path = work.path() + "/plan_events.data";
    double subject = 0, floor = 0;
    int i = 0;
    for (auto _ : state) {
        ::malloc_trim(0);
        auto start = Clock::now();
        QFile::remove(work.path() + "/copy");
        QFile::copy(prepared, work.path() + "/copy");
        syncFile(work.path() + "/copy");
        floor += secondsSince(start);

        QFile::remove(path);
        QFile::copy(prepared, path);
        auto store = newStore(work.path());
        box::Box* box = store->openBox("plan_events", nullptr, kAdapter.get());
        // One more rewrite tips the obsolete share over 15%: the write, then the compaction.
        start = Clock::now();
        box->put(eventId(i), sampleEvent(i));
        ++i;
        box->flush();
        const double t = secondsSince(start);
        subject += t;
        state.SetIterationTime(t);
        if (box->obsoleteCount() != 0)
            state.SkipWithError("the box was not compacted");
    }
    report(state, subject, floor);
}
BENCHMARK(compaction)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Alternately a put through the store (the write, then the list published) and a put of the box
// alone, each of a new event, so the box grows alike under both.
void publish(benchmark::State& state)
{
    QTemporaryDir work;
    QFile::copy(eventBox().path() + "/plan_events.data", work.path() + "/plan_events.data");
    auto store = newStore(work.path());
    box::Box* box = store->openBox("plan_events", nullptr, kAdapter.get());
    PlanEventsNotifier events(box);
    double subject = 0, floor = 0;
    int i = kEvents;
    for (auto _ : state) {
        const box::Value alone = sampleEvent(i);
        auto start = Clock::now();
        box->put(eventId(i++), alone);
        box->flush();
        floor += secondsSince(start);

        const auto event = PlanEvent::fromBoxObject(sampleEvent(i++).toObject());
        start = Clock::now();
        events.addEvent(*event);
        box->flush();
        const double t = secondsSince(start);
        subject += t;
        state.SetIterationTime(t);
    }
    if (events.count() != box->length())
        state.SkipWithError("the published list is not the box's");
    report(state, subject, floor);
}
BENCHMARK(publish)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    localzone::pinSystemZone(); // as the app and the command line do
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
