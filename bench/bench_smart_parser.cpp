// Parses per second of the quick-input parser, against a floor of one regular-expression search
// and one copy per phrase: the least any parser of these phrases does.

#include "cpu_time_reporter.h"
#include "services/quickinput/smart_parser.h"

#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const QStringList& phrases()
{
    static const QStringList list = {
        QStringLiteral("明天下午3点半 开会 在会议室 紧急"),
        QStringLiteral("重要 写报告"),
        QStringLiteral("9:30 晨会"),
        QStringLiteral("晚上8点 去健身房"),
        QStringLiteral("后天 上午10点 面试"),
        QStringLiteral("明天 开会"),
        QStringLiteral("买点水果"),
        QStringLiteral("3点 买点水果"),
        QStringLiteral("下午2点 客户电话 紧急 重要"),
        QStringLiteral("周报 重要"),
        QStringLiteral("晚上7:30 在家 陪孩子读书"),
        QStringLiteral("明天早上8点 跑步"),
        QStringLiteral("上午11点 去银行 办卡"),
        QStringLiteral("后天下午4点 去医院 复查 重要"),
        QStringLiteral("交水电费 紧急"),
        QStringLiteral("10:00 项目评审 在三楼会议室"),
        QStringLiteral("明天晚上9点 复习英语"),
        QStringLiteral("取快递"),
        QStringLiteral("下午5点半 去超市 买菜"),
        QStringLiteral("中午12点 和小王吃饭 在食堂"),
    };
    return list;
}

const QDateTime kNow(QDate(2025, 3, 10), QTime(9, 0));

void floorOneSearchPerPhrase(benchmark::State& state)
{
    static const QRegularExpression clock(QStringLiteral("[0-9]{1,2}[:点]"));
    for (auto _ : state) {
        for (const QString& phrase : phrases()) {
            QString copy = phrase;
            copy.detach();
            benchmark::DoNotOptimize(clock.match(copy).hasMatch());
        }
    }
    state.SetItemsProcessed(state.iterations() * phrases().size());
}
BENCHMARK(floorOneSearchPerPhrase);

void parse(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& phrase : phrases())
            benchmark::DoNotOptimize(SmartParserService::parse(phrase, kNow));
    }
    state.SetItemsProcessed(state.iterations() * phrases().size());
}
BENCHMARK(parse);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto floor = reporter.secondsPerPass("floorOneSearchPerPhrase");
    const auto read = reporter.secondsPerPass("parse");
    if (floor && read) {
        const double count = phrases().size();
        std::printf("parse: %.0f parses/s; floor: %.0f phrases/s; parse takes %.2fx the floor\n",
                    count / *read, count / *floor, *read / *floor);
    }
    benchmark::Shutdown();
    return 0;
}
