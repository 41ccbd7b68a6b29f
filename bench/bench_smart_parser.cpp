// Parses per second of the quick-input parser on long mixed phrases, against a floor of one
// regular-expression search and one copy per phrase: the least any parser of these phrases does.

#include "cpu_time_reporter.h"
#include "services/quickinput/smart_parser.h"

#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Long phrases that mix every kind of expression with ordinary words, as people type them.
const QStringList& phrases()
{
    // Built once on the first call and shared by both benchmarks, so the floor and the parser go
    // over the same twenty phrases in the same order.
    static const QStringList list = {
        QStringLiteral("明天下午3点半 开会 在会议室 紧急 记得带上季度的销售报表和投影仪"),
        QStringLiteral("下周三上午10点到11点半 和产品团队复盘上线以来的用户反馈 重要"),
        QStringLiteral("12月24日晚上8点 平安夜聚餐 在老地方 提前订位 带礼物给小朋友们"),
        QStringLiteral("每周一上午9点 部门例会 准备周报和下周的工作计划 不紧急"),
        QStringLiteral("3天后 交季度总结报告给王经理 顺便确认年终评审的时间安排"),
        QStringLiteral("周五晚上8点 看电影 在万达影城 提前买好票和爆米花"),
        QStringLiteral("农历八月十五 回老家陪爸妈吃团圆饭 记得买月饼和水果"),
        QStringLiteral("2小时后 给客户回电话 确认合同细节和付款方式 紧急 重要"),
        QStringLiteral("今晚 聚餐 大学同学毕业十周年 在学校附近的那家火锅店"),
        QStringLiteral("2027年1月3日 续签房租合同 带身份证复印件和上次的收据"),
        QStringLiteral("下个月15号 信用卡还款 别忘了先把工资卡里的钱转过去"),
        QStringLiteral("工作日早上7点半 晨跑五公里 然后吃早饭 准备上班的东西"),
        QStringLiteral("开会1小时 讨论新版本的需求优先级和排期 叫上设计和测试"),
        QStringLiteral("十点一刻 给张老师打电话 问孩子最近在学校的学习情况"),
        QStringLiteral("除夕 全家一起包饺子 看春晚 给长辈拜年发红包"),
        QStringLiteral("从8点到11点半 在图书馆复习高等数学和大学英语 准备期末考试"),
        QStringLiteral("买点水果 牛奶 面包 鸡蛋 还有洗衣液和卫生纸 周末大扫除要用"),
        QStringLiteral("星期天下午三点 带孩子去公园放风筝 天气好的话再去划船"),
        QStringLiteral("月底 整理这个月的发票和报销单 交给财务部门的李会计"),
        QStringLiteral("明早 体检 空腹 带上医保卡和上次的检查报告 去市第一人民医院"),
    };
    return list;
}

// A fixed present handed to the parser, so phrases counted from now give the same results in every
// run.
const QDateTime kNow(QDate(2025, 3, 10), QTime(9, 0));

void floorOneSearchPerPhrase(benchmark::State& state)
{
    // Compiled once; finds one or two digits followed by a colon or 点.
    static const QRegularExpression clock(QStringLiteral("[0-9]{1,2}[:点]"));
    for (auto _ : state) {
        for (const QString& phrase : phrases()) {
            QString copy = phrase;
            // The copy shares the phrase's buffer until detached; detaching forces a real copy, so
            // the floor pays for one.
            copy.detach();
            benchmark::DoNotOptimize(clock.match(copy).hasMatch());
        }
    }
    // Each pass handles every phrase, so items per second here is phrases per second.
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
    // Keeps each benchmark's CPU seconds per pass beside the usual table.
    CpuTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Empty when that benchmark did not run, as under a filter, and then no summary is printed.
    const auto floor = reporter.secondsPerPass("floorOneSearchPerPhrase");
    const auto read = reporter.secondsPerPass("parse");
    if (floor && read) {
        const double count = phrases().size();
        // A pass covers all twenty phrases, so twenty over the seconds per pass is the rate:
        // 0.0002 s per pass gives 100 000 parses/s.
        std::printf("parse: %.0f parses/s; floor: %.0f phrases/s; parse takes %.2fx the floor\n",
                    count / *read, count / *floor, *read / *floor);
    }
    benchmark::Shutdown();
    return 0;
}
