/*
 * Checks SyncScheduler's timing rules on a hand-driven clock. Harness gives the scheduler its
 * time, keeps the one pending timer as an absolute due time, and counts runs. runsWhenItShould
 * plays space-separated scripts step by step against it, and theRetryWaitDoublesUpToFifteenMinutes
 * checks the failure back-off directly.
 */
#include "sync/sync_scheduler.h"

#include <QTest>

namespace {

// Milliseconds, the unit of the clock and of every delay.
constexpr qint64 kMinute = 60 * 1000;

// The scheduler on a hand-driven clock: the timer is a due time, fired as time passes it.
struct Harness
{
    qint64 now = 0;
    // -1 means no timer is set; the scheduler passing a negative delay clears the timer.
    qint64 due = -1;
    int runs = 0;
    // The three callbacks are the clock, the timer setter and the run action, in that order.
    SyncScheduler scheduler{[this] { return now; },
                            [this](qint64 delay) { due = delay < 0 ? -1 : now + delay; },
                            [this] { ++runs; }};

    // Moves time forward by ms and fires the timer at its exact due time whenever that falls
    // within the span. For example, from 0 with due 5000, wait(6000) wakes the scheduler at 5000
    // and ends at 6000.
    void wait(qint64 ms)
    {
        const qint64 until = now + ms;
        // A loop, because wake may set a new timer that is also due before until.
        while (due >= 0 && due <= until) {
            now = due;
            // Cleared before wake, so any timer that wake sets is a new one and not this one fired
            // again.
            due = -1;
            scheduler.wake();
        }
        now = until;
    }
};

} // namespace

class TestSyncScheduler : public QObject
{
    Q_OBJECT
private slots:
    // Each script is run step by step: on, off, start, change, now (立即同步), ok and fail (the
    // run under way ends), wait=MS, and the checks runs=N and timer=off.
    void runsWhenItShould_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("off: nothing runs and no timer is set")
            << "start change now wait=3600000 runs=0 timer=off";
        QTest::newRow("nothing before the first frame")
            << "on change now wait=60000 runs=0 start runs=1";
        // Changes at 0, 1000 and 2000 give a single run due at 5000. At 4999 there is still one
        // run, and one more millisecond gives the second.
        QTest::newRow("a burst of changes is one run, five seconds after the first")
            << "on start ok change wait=1000 change wait=1000 change wait=2999 runs=1 wait=1 "
               "runs=2 "
               "ok wait=60000 runs=2";
        // A change and a now during one run give exactly one follow-up run when it ends, and
        // nothing more after that.
        QTest::newRow("changes during a run give exactly one more run after it")
            << "on start change wait=10000 change now runs=1 ok runs=2 ok wait=60000 runs=2";
        QTest::newRow("a change that is not due yet when the run ends waits for its time")
            << "on start change wait=1000 ok runs=1 wait=3999 runs=1 wait=1 runs=2";
        QTest::newRow("every fifteen minutes after the last run")
            << "on start ok wait=899999 runs=1 wait=1 runs=2 ok wait=900000 runs=3";
        // Each wait stops one millisecond short of the retry delay, and the next millisecond sets
        // the run off.
        QTest::newRow("failures retry after 1, 2, 4 minutes; a success resets the wait")
            << "on start fail wait=59999 runs=1 wait=1 runs=2 fail wait=119999 runs=2 wait=1 "
               "runs=3 "
               "fail wait=239999 runs=3 wait=1 runs=4 ok wait=899999 runs=4 wait=1 runs=5 "
               "fail wait=60000 runs=6";
        // Turning the scheduler off clears a pending retry, and later changes or now do nothing.
        QTest::newRow("turned off while a retry waits: nothing more runs")
            << "on start fail off timer=off wait=3600000 runs=1 change now runs=1";
        QTest::newRow("turned on again: a run at once") << "on start ok off on runs=2";
        QTest::newRow("立即同步 runs at once") << "on start ok wait=1000 now runs=2";
    }

    void runsWhenItShould()
    {
        QFETCH(QString, script);
        Harness h;
        const QStringList steps = script.split(u' ', Qt::SkipEmptyParts);
        for (int i = 0; i < steps.size(); ++i) {
            const QString& step = steps.at(i);
            const QString where = QStringLiteral("step %1 (%2)").arg(i + 1).arg(step);
            // The text after '=' for wait and runs; it is empty for steps without '='.
            const QString value = step.section(u'=', 1);
            if (step == "on" || step == "off")
                h.scheduler.setEnabled(step == "on");
            else if (step == "start")
                h.scheduler.start();
            else if (step == "change")
                h.scheduler.localChanged();
            else if (step == "now")
                h.scheduler.runNow();
            else if (step == "ok" || step == "fail") {
                // ok and fail end the run under way, so a script that ends a run when none is
                // going is at fault.
                QVERIFY2(h.scheduler.isRunning(), qPrintable(where + ": no run to end"));
                h.scheduler.finished(step == "ok");
            } else if (step.startsWith("wait="))
                h.wait(value.toLongLong());
            else if (step.startsWith("runs="))
                QVERIFY2(h.runs == value.toInt(),
                         qPrintable(where + QStringLiteral(": %1 runs").arg(h.runs)));
            else if (step == "timer=off")
                QVERIFY2(h.due < 0, qPrintable(where + ": the timer is set"));
            else
                QFAIL(qPrintable("unknown step " + step));
        }
    }

    void theRetryWaitDoublesUpToFifteenMinutes()
    {
        Harness h;
        h.scheduler.setEnabled(true);
        h.scheduler.start();
        QList<qint64> waits;
        // Six failures in a row. Each delay is read before the failure it follows, and the timer
        // that failure sets must match it.
        for (int i = 0; i < 6; ++i) {
            waits << h.scheduler.retryDelay();
            h.scheduler.finished(false);
            QCOMPARE(h.due - h.now, waits.last());
            h.wait(waits.last());
        }
        // Doubling from one minute is capped: 8 minutes would double to 16, so it stays at 15.
        QCOMPARE(waits, (QList<qint64>{1 * kMinute, 2 * kMinute, 4 * kMinute, 8 * kMinute,
                                       15 * kMinute, 15 * kMinute}));
        // A success resets the next retry wait to one minute.
        h.scheduler.finished(true);
        QCOMPARE(h.scheduler.retryDelay(), 1 * kMinute);
    }
};

QTEST_GUILESS_MAIN(TestSyncScheduler)
#include "tst_sync_scheduler.moc"
