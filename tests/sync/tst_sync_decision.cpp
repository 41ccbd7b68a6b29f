#include "sync/sync_decision.h"
#include "sync/sync_plan.h"

#include <QTest>

Q_DECLARE_METATYPE(SyncAction)
Q_DECLARE_METATYPE(SyncSides::There)

// The conflict table of a two-way sync, one event at a time, without a server.
class TestSyncDecision : public QObject
{
    Q_OBJECT

private slots:
    void decision_data()
    {
        QTest::addColumn<QString>("record"); // "agreed", "pending" (sent, not confirmed), "none"
        QTest::addColumn<QString>("here");   // "same", "edited", "deleted", "new"
        QTest::addColumn<SyncSides::There>("there");
        QTest::addColumn<QString>("thereHolds"); // of a Changed server side: "A", "B", "C"
        QTest::addColumn<SyncAction>("action");

        using T = SyncSides::There;
        QTest::newRow("nothing changed") << "agreed"
                                         << "same" << T::Unchanged << "" << SyncAction::Nothing;
        QTest::newRow("edited here") << "agreed"
                                     << "edited" << T::Unchanged << "" << SyncAction::Update;
        QTest::newRow("deleted here") << "agreed"
                                      << "deleted" << T::Unchanged << "" << SyncAction::Delete;
        QTest::newRow("new here") << "none"
                                  << "new" << T::Unchanged << "" << SyncAction::Create;
        QTest::newRow("sent, not confirmed, edited again")
            << "pending"
            << "edited" << T::Unchanged << "" << SyncAction::Create;
        QTest::newRow("sent, not confirmed, deleted")
            << "pending"
            << "deleted" << T::Unchanged << "" << SyncAction::Forget;

        QTest::newRow("changed there") << "agreed"
                                       << "same" << T::Changed << "C" << SyncAction::Take;
        QTest::newRow("changed on both sides")
            << "agreed"
            << "edited" << T::Changed << "C" << SyncAction::TakeKeepOurs;
        QTest::newRow("changed alike on both sides")
            << "agreed"
            << "edited" << T::Changed << "B" << SyncAction::Agree;
        QTest::newRow("deleted here, changed there")
            << "agreed"
            << "deleted" << T::Changed << "C" << SyncAction::Take;
        QTest::newRow("new there") << "none"
                                   << "deleted" << T::Changed << "C" << SyncAction::Take;
        QTest::newRow("new on both sides, alike")
            << "none"
            << "new" << T::Changed << "B" << SyncAction::Agree;
        QTest::newRow("new on both sides, different")
            << "none"
            << "new" << T::Changed << "C" << SyncAction::TakeKeepOurs;

        QTest::newRow("gone there") << "agreed"
                                    << "same" << T::Gone << "" << SyncAction::RemoveHere;
        QTest::newRow("gone there, edited here") << "agreed"
                                                 << "edited" << T::Gone << "" << SyncAction::Create;
        QTest::newRow("gone on both sides") << "agreed"
                                            << "deleted" << T::Gone << "" << SyncAction::Forget;

        QTest::newRow("unreadable there") << "agreed"
                                          << "same" << T::Unreadable << "" << SyncAction::Nothing;
        QTest::newRow("unreadable there, edited here")
            << "agreed"
            << "edited" << T::Unreadable << "" << SyncAction::MoveOursAside;
        QTest::newRow("unreadable there, deleted here")
            << "agreed"
            << "deleted" << T::Unreadable << "" << SyncAction::Forget;
    }
    void decision()
    {
        QFETCH(QString, record);
        QFETCH(QString, here);
        QFETCH(SyncSides::There, there);
        QFETCH(QString, thereHolds);
        QFETCH(SyncAction, action);

        // A was agreed on; B is our edit; C another client's.
        SyncSides sides{.hasRecord = record != QLatin1String("none"), .there = there};
        if (record == QLatin1String("agreed"))
            sides.agreedDigest = QByteArray("A");
        if (here == QLatin1String("same"))
            sides.hereDigest = QByteArray("A");
        else if (here == QLatin1String("edited") || here == QLatin1String("new"))
            sides.hereDigest = QByteArray("B");
        sides.thereDigest = thereHolds.toLatin1();
        QCOMPARE(decideSync(sides), action);
    }

    void consentForDeletions_data()
    {
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("synced");
        QTest::addColumn<bool>("asks");
        QTest::newRow("none") << 0 << 0 << false;
        QTest::newRow("the only event") << 1 << 1 << false;
        QTest::newRow("both events") << 2 << 2 << true;
        QTest::newRow("all of five") << 5 << 5 << true;
        QTest::newRow("one of five") << 1 << 5 << false;
        QTest::newRow("four of five: under the floor, not all") << 4 << 5 << false;
        QTest::newRow("half of ten") << 5 << 10 << false;
        QTest::newRow("more than half of ten") << 6 << 10 << true;
        QTest::newRow("a few of a thousand") << 20 << 1000 << false;
    }
    void consentForDeletions()
    {
        QFETCH(int, removals);
        QFETCH(int, synced);
        QFETCH(bool, asks);
        QCOMPARE(deletionsNeedConsent(removals, synced), asks);
    }
};

QTEST_GUILESS_MAIN(TestSyncDecision)
#include "tst_sync_decision.moc"
