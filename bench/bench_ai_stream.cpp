// Reading the chat answer's event stream: lines per second of the stream reader over a realistic
// body cut into network-sized chunks, against a floor of what any reader must do per line (find
// the line feed, decode the UTF-8, parse the JSON payload).

#include "cpu_time_reporter.h"
#include "services/ai/ai_event_stream_reader.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Each of these events is followed by an empty line, so the body holds 2000 line feeds.
constexpr int kLines = 1000;
constexpr qsizetype kChunkSize = 1400; // about one TCP segment

const QByteArray& body()
{
    // Built on the first call and then shared by both benchmarks, so they read the same bytes.
    static const QByteArray bytes = [] {
        QByteArray out;
        for (int i = 0; i < kLines; ++i) {
            out += "data: {\"id\":\"chatcmpl-1\",\"object\":\"chat.completion.chunk\","
                   "\"created\":1736000000,\"model\":\"Qwen/Qwen3-8B\",\"choices\":[{\"index\":0,"
                   "\"delta\":{\"content\":\"明天上午九点开会\"},\"finish_reason\":null}]}\n\n";
        }
        return out;
    }();
    return bytes;
}

void floorDecodeAndParseEachLine(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray& bytes = body();
        // The body ends in a line feed, so indexOf always finds one and `end` is never -1 here.
        for (qsizetype start = 0; start < bytes.size();) {
            const qsizetype end = bytes.indexOf('\n', start);
            const QString line = QString::fromUtf8(bytes.mid(start, end - start));
            // Skips the blank line after each event; sliced(6) drops the six characters of "data:
            // ".
            if (!line.isEmpty())
                benchmark::DoNotOptimize(QJsonDocument::fromJson(line.sliced(6).toUtf8()));
            start = end + 1;
        }
    }
    // Counts events rather than bytes, so the reported rate is in lines per second.
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(floorDecodeAndParseEachLine);

void readStream(benchmark::State& state)
{
    for (auto _ : state) {
        AiEventStreamReader reader;
        qsizetype pieces = 0;
        const auto sink = [&pieces](const QString&) {
            ++pieces;
            return true;
        };
        const QByteArray& bytes = body();
        // Fixed 1400-byte cuts fall inside lines and can split a multi-byte character; the last
        // chunk takes only what is left.
        for (qsizetype at = 0; at < bytes.size(); at += kChunkSize)
            reader.feed(QByteArrayView(bytes).sliced(at, qMin(kChunkSize, bytes.size() - at)),
                        sink);
        reader.finish(sink);
        benchmark::DoNotOptimize(pieces);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(readStream);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both values are tested before use, since either benchmark may not have run in this
    // invocation.
    const auto floor = reporter.secondsPerPass("floorDecodeAndParseEachLine");
    const auto read = reporter.secondsPerPass("readStream");
    if (floor && read) {
        // For example, 0.002 s per pass gives 1000 / 0.002 = 500 000 lines/s, or 2.00 us per line.
        std::printf("readStream: %.0f lines/s (%.2f us per line); floor: %.0f lines/s; "
                    "reading takes %.2fx the floor\n",
                    kLines / *read, *read / kLines * 1e6, kLines / *floor, *read / *floor);
    }
    benchmark::Shutdown();
    return 0;
}
