#include "boxstore/box_store.h"
#include "models/day_rules.h"
#include "models/local_zone.h"
#include "models/plan_event.g.h"
#include "providers/local_zone_notifier.h"
#include "providers/plan_provider.h"
#include "providers/selected_date_provider.h"
#include "services/zone_file_watcher.h"
#include "support/local_zone.h"
#include "support/scratch_app.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

namespace {

const QString kZoneInfo = QStringLiteral("/usr/share/zoneinfo/");
// 2025-03-10 01:30 in Shanghai (+8), still 2025-03-09 17:30 in London (+0).
constexpr qint64 kNowMs = 1741541400000;
// 2025-03-10 09:00 in Shanghai, 01:00 in London.
constexpr qint64 kMeetingMs = 1741568400000;

// The ways a zone file gets another zone: the time-date service points a new symlink at the
// zone, package scripts copy the zone file over it, an editor rewrites it in place.
enum class Change
{
    SymlinkRepointed,
    FileRenamedOver,
    RewrittenInPlace,
};

bool place(const QString& path, const QString& zone, Change how)
{
    const QString source = kZoneInfo + zone;
    const QString next = path + QStringLiteral(".new");
    switch (how) {
    case Change::SymlinkRepointed:
        return symlink(QFile::encodeName(source), QFile::encodeName(next)) == 0 &&
               std::rename(QFile::encodeName(next), QFile::encodeName(path)) == 0;
    case Change::FileRenamedOver:
        return QFile::copy(source, next) &&
               std::rename(QFile::encodeName(next), QFile::encodeName(path)) == 0;
    case Change::RewrittenInPlace: {
        QFile from(source);
        QFile to(path);
        return from.open(QIODevice::ReadOnly) &&
               to.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               to.write(from.readAll()) == from.size();
    }
    }
    return false;
}

int offsetHoursAt(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc() / 3600;
}

} // namespace

Q_DECLARE_METATYPE(Change)

// A zone file of the test's own, named by TZ as the app names /etc/localtime; it starts as
// Shanghai and is changed to London.
class TestLocalZone : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("localtime"));
        QFile::remove(m_file);
        QVERIFY(QFile::copy(kZoneInfo + QStringLiteral("Asia/Shanghai"), m_file));
        m_tz.emplace(QFile::encodeName(QStringLiteral(":") + m_file).constData());
        QCOMPARE(localzone::zoneFile(), m_file);
        QCOMPARE(offsetHoursAt(kNowMs), 8);
    }

    void cleanup() { m_tz.reset(); }

    void zoneFileNamedByTz_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QString>("file");
        QTest::newRow("with colon") << QByteArray(":/etc/localtime") << "/etc/localtime";
        QTest::newRow("without colon") << QByteArray("/etc/localtime") << "/etc/localtime";
        QTest::newRow("zone name") << QByteArray(":Europe/London") << "";
        QTest::newRow("rule") << QByteArray("CET-1CEST") << "";
        QTest::newRow("empty") << QByteArray("") << "";
    }

    void zoneFileNamedByTz()
    {
        QFETCH(QByteArray, tz);
        const LocalZone zone(tz.constData());
        QTEST(localzone::zoneFile(), "file");
    }

    void watcherSeesTheZoneChange_data()
    {
        QTest::addColumn<Change>("how");
        QTest::newRow("symlink re-pointed") << Change::SymlinkRepointed;
        QTest::newRow("file renamed over") << Change::FileRenamedOver;
        QTest::newRow("rewritten in place") << Change::RewrittenInPlace;
    }

    // The watcher tells of the change, and re-reading makes conversions use the new zone.
    void watcherSeesTheZoneChange()
    {
        QFETCH(Change, how);
        ZoneFileWatcher watcher(m_file);
        QSignalSpy changed(&watcher, &ZoneFileWatcher::changed);
        QVERIFY(place(m_file, QStringLiteral("Europe/London"), how));
        QVERIFY(changed.wait(20000));
        localzone::reread();
        QCOMPARE(offsetHoursAt(kNowMs), 0);

        // Followed again after a replacement, whose file is now the one to watch.
        QVERIFY(place(m_file, QStringLiteral("Asia/Tokyo"), how));
        QVERIFY(changed.wait(20000));
        localzone::reread();
        QCOMPARE(offsetHoursAt(kNowMs), 9);
    }

    // After the zone changes, the stored events keep their instants and read in the new zone,
    // exactly as a fresh start in that zone reads them; today follows the clock, while the
    // selected day stays the same calendar day. The holders publish it all again.
    void followKeepsInstantsAndRepublishes()
    {
        ScratchApp app([] { return QDateTime::fromMSecsSinceEpoch(kNowMs, Qt::LocalTime); });
        QVERIFY2(app.isOpen(), qPrintable(app.error()));
        ProviderScope& scope = app.scope();
        // Local date-times, like these two, are wall-clock readings: instants are kept in ms.
        const QDateTime meeting = QDateTime::fromMSecsSinceEpoch(kMeetingMs, Qt::LocalTime);
        const qint64 meetingDayMs = dayrules::day(meeting).toMSecsSinceEpoch();
        const PlanEvent event({.title = QStringLiteral("开会"),
                               .startTime = meeting,
                               .endTime = meeting.addSecs(3600),
                               .isHabit = true,
                               .streakDates = QList{dayrules::day(meeting)}});
        QSignalSpy published(&scope.planEvents(), &PlanEventsNotifier::stateChanged);
        scope.planEvents().addEvent(event);
        QVERIFY(published.wait(20000));
        scope.selectedDate().setValue(meeting);
        QSignalSpy selected(&scope.selectedDate(), &SelectedDateProvider::valueChanged);

        ZoneFileWatcher watcher(m_file);
        connect(&watcher, &ZoneFileWatcher::changed, &scope.localZone(),
                &LocalZoneNotifier::follow);
        QVERIFY(place(m_file, QStringLiteral("Europe/London"), Change::SymlinkRepointed));
        QVERIFY(published.wait(20000));

        QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 0);
        QCOMPARE(dayrules::day(scope.clock()()).date(), QDate(2025, 3, 9));
        QCOMPARE(selected.count(), 1);
        QCOMPARE(scope.selectedDate().value(), QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
        const auto shown = scope.planEvents().find(event.id());
        QVERIFY(shown);
        QCOMPARE(shown->startTime()->toMSecsSinceEpoch(), kMeetingMs);
        QCOMPARE(shown->startTime()->time(), QTime(1, 0));
        QCOMPARE(shown->streakDates()->first().toMSecsSinceEpoch(), meetingDayMs);

        // A write after the change stores the same instants, which a fresh open reads alike.
        scope.planEvents().toggleComplete(*shown);
        QVERIFY(published.wait(20000));
        const auto written = scope.planEvents().find(event.id());
        QVERIFY(written && written->isCompleted());
        QCOMPARE(written->startTime()->toMSecsSinceEpoch(), kMeetingMs);
        app.boxes().planEvents->close();
        box::BoxStore reopened(app.documents());
        auto adapter = std::make_shared<PlanEventAdapter>();
        reopened.registerAdapter(adapter);
        box::OpenError error;
        box::Box* box = reopened.openBox(AppBoxes::kPlanEvents, &error, adapter.get());
        QVERIFY2(box, qPrintable(error.message));
        const auto stored = PlanEventsNotifier(box).find(event.id());
        QVERIFY(stored);
        QCOMPARE(stored->startTime(), written->startTime());
        QCOMPARE(stored->endTime(), written->endTime());
        QCOMPARE(stored->streakDates(), written->streakDates());
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    std::optional<LocalZone> m_tz;
};

QTEST_GUILESS_MAIN(TestLocalZone)
#include "tst_local_zone.moc"
