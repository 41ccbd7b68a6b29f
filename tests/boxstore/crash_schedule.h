#pragma once

#include <QString>

// The operations the crash writer performs, known to the test as well so it can rebuild what a
// prefix of them leaves in the box. Run r's op i: a put of a number unique over all runs, or
// every fifth op a remove, over 37 keys (enough rewrites for compaction to run now and then).
namespace boxtest {

struct CrashOp
{
    QString key;
    bool remove = false;
    qint64 value = 0;
};

inline CrashOp crashOp(int run, int i)
{
    return {QStringLiteral("k%1").arg((i * 7 + run) % 37), i % 5 == 4, qint64(run) * 1000000 + i};
}

// Ops are started in groups of this size; each group is flushed before the next starts.
constexpr int kCrashGroup = 8;

} // namespace boxtest
