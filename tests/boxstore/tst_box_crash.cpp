// Kills a writer process with SIGKILL at random moments and checks after each kill that the box
// opens and holds exactly the ops up to some point at or after the last acknowledged one.
//   ORVELLE_CRASH_KILLS=1000  number of kills (50 by default); for that many, run the test binary
//                             directly, as CTest stops it after 300 s
//   ORVELLE_CRASH_SEED=n      repeat a row with the seed in its name (and ORVELLE_CRASH_KILLS=50)
#include "boxstore/box_store.h"
#include "crash_schedule.h"
#include "support/built_program.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <map>

using namespace box;
using namespace boxtest;

using Content = std::map<QString, qint64>;

namespace {

Content contentOf(const Box* box)
{
    Content content;
    for (const BoxKey& key : box->keys())
        content[key.text()] = box->get(key).toInteger();
    return content;
}

void applyOp(Content& content, const CrashOp& op)
{
    if (op.remove)
        content.erase(op.key);
    else
        content[op.key] = op.value;
}

int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

} // namespace

class BoxCrashTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows of 50 kills, each row on a box of its own, so no test function runs for long.
    void acknowledgedWritesSurviveSigkill_data()
    {
        QTest::addColumn<int>("kills");
        QTest::addColumn<quint32>("seed");
        const int kills = envInt("ORVELLE_CRASH_KILLS", 50);
        const quint32 seed = quint32(
            envInt("ORVELLE_CRASH_SEED", int(QRandomGenerator::global()->generate() & 0x7fffffff)));
        for (int first = 0; first < kills; first += 50) {
            const int rowKills = std::min(50, kills - first);
            const QByteArray name = QStringLiteral("kills %1-%2, seed %3")
                                        .arg(first)
                                        .arg(first + rowKills - 1)
                                        .arg(seed + quint32(first))
                                        .toUtf8();
            QTest::newRow(name.constData()) << rowKills << seed + quint32(first);
        }
    }

    void acknowledgedWritesSurviveSigkill()
    {
        QFETCH(int, kills);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        QTemporaryDir dir;
        Content model; // what the box must hold after the runs so far
        int acknowledged = 0;

        for (int run = 0; run < kills; ++run) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::SeparateChannels);
            writer.start(builtProgram(CRASH_WRITER), {dir.path(), QString::number(run)});
            QVERIFY(writer.waitForStarted());
            // Most kills land among acknowledged writes; every fifth may land anywhere, opening
            // (recovery, restoring a compaction) included, however slowly the machine starts it.
            if (run % 5 != 0)
                QVERIFY(writer.waitForReadyRead(30000));
            QThread::msleep(random.bounded(0, 150));
            writer.kill();
            QVERIFY(writer.waitForFinished());
            QVERIFY2(writer.exitStatus() == QProcess::CrashExit,
                     writer.readAllStandardError().constData());

            int acked = 0; // acknowledgements come in order: 0, 1, 2, ...
            for (const QByteArray& line : writer.readAllStandardOutput().split('\n')) {
                if (line.isEmpty())
                    continue;
                QCOMPARE(line.toInt(), acked);
                ++acked;
            }
            acknowledged += acked;

            BoxStore store(dir.path());
            OpenError error;
            Box* box = store.openBox("crash", &error);
            QVERIFY2(box, qPrintable(QStringLiteral("run %1: %2").arg(run).arg(error.message)));
            const Content found = contentOf(box);
            box->close();

            // Writes reach the file in order, so it holds a prefix of this run's ops.
            Content expected = model;
            for (int i = 0; i < acked; ++i)
                applyOp(expected, crashOp(run, i));
            bool matched = expected == found;
            for (int i = acked; !matched && i < acked + kCrashGroup; ++i) {
                applyOp(expected, crashOp(run, i));
                matched = expected == found;
            }
            QVERIFY2(matched, qPrintable(QStringLiteral("run %1 (seed %2): the box does not hold "
                                                        "the ops up to the %3 acknowledged")
                                             .arg(run)
                                             .arg(seed)
                                             .arg(acked)));
            model = found;
        }
        qInfo("%d acknowledged writes over %d kills", acknowledged, kills);
        QVERIFY(acknowledged > 0);
    }
};

QTEST_GUILESS_MAIN(BoxCrashTest)
#include "tst_box_crash.moc"
