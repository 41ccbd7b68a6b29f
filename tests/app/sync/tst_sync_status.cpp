/*
 * Checks the texts sync_status produces: errorText for every SyncProblem at two steps, its exact
 * wording for problems that carry details, and after() for the status line a run leaves. Each
 * check calls these functions directly with hand-built SyncError and SyncReport values, so no sync
 * runs.
 */
#include "app/sync/sync_status.h"

#include <QRegularExpression>
#include <QTest>

// Registered so the data-driven test can hold SyncError values in its table; SyncProblem is
// registered alongside it.
Q_DECLARE_METATYPE(SyncProblem)
Q_DECLARE_METATYPE(SyncError)

// The "同步" dialog's texts: Chinese for every problem, with the details a person acts on.
class TestSyncStatus : public QObject
{
    Q_OBJECT

private slots:
    // No problem is left to an English sentence: each text holds Chinese and no English word
    // other than names (https, iCalendar, WebDAV, XML, MB).
    void everyProblemReadsInChinese()
    {
        // Matches a run of three or more Latin letters that starts at a word boundary, unless it
        // begins one of the allowed names; "https?" lets both http and https through.
        const QRegularExpression englishWord(QStringLiteral("\\b(?!https?\\b|WebDAV\\b|XML\\b|"
                                                            "MB\\b|iCalendar\\b)[A-Za-z]{3,}"));
        // Covers the integers 0 through ManyDeletions, each cast to SyncProblem.
        for (int p = 0; p <= int(SyncProblem::ManyDeletions); ++p) {
            for (SyncStep step : {SyncStep::ListingChanges, SyncStep::Sending}) {
                // The status and count are filled in, so texts that quote them are checked with
                // real values in place.
                const QString text = sync_status::errorText(
                    {.problem = SyncProblem(p), .step = step, .status = 500, .count = 3});
                // At least one Han character must appear; on failure the problem number is
                // printed.
                QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\p{Han}"))),
                         qPrintable(QString::number(p)));
                QVERIFY2(!text.contains(englishWord), qPrintable(text));
            }
        }
    }

    void details_data()
    {
        QTest::addColumn<SyncError>("error");
        QTest::addColumn<QString>("text");
        // Each expected text names the step, then the event or address, and the HTTP status where
        // one is given, and it must match exactly.
        QTest::newRow("a write refused for the password")
            << SyncError{.problem = SyncProblem::AuthRefused,
                         .step = SyncStep::Sending,
                         .status = 401,
                         .subject = QStringLiteral("写周报")}
            << QStringLiteral("发送「写周报」时服务器拒绝了用户名或密码（401）");
        QTest::newRow("a redirect names where it leads")
            << SyncError{.problem = SyncProblem::Redirected,
                         .step = SyncStep::ListingChanges,
                         .status = 301,
                         .address = QStringLiteral("https://dav.example.org/x/")}
            << QStringLiteral("获取服务器的更改时服务器转到 https://dav.example.org/x/（301），"
                              "为保护密码不跟随转向；请用该地址重新连接");
        QTest::newRow("another origin names the address")
            << SyncError{.problem = SyncProblem::OtherOrigin,
                         .step = SyncStep::FindingUser,
                         .address = QStringLiteral("https://evil.example/p/")}
            << QStringLiteral("查找用户时服务器指向另一地址 https://evil.example/p/，"
                              "不是您填写的服务器，密码不会发往该处");
        // With no step or status set, the text carries only the count.
        QTest::newRow("many deletions name the count")
            << SyncError{.problem = SyncProblem::ManyDeletions, .count = 5}
            << QStringLiteral("服务器上已没有本机的 5 项事件，未删除任何内容，"
                              "请选择保留本机还是同步删除");
    }
    void details()
    {
        QFETCH(SyncError, error);
        QFETCH(QString, text);
        QCOMPARE(sync_status::errorText(error), text);
    }

    void statusSaysWhatTheRunDid()
    {
        const QDateTime now(QDate(2026, 12, 17), QTime(9, 30));
        SyncReport first{.created = 3, .first = true};
        // 60000 is the retry delay in milliseconds; a successful first run does not mention it.
        QCOMPARE(sync_status::after(first, now, std::nullopt, 60000),
                 QStringLiteral("首次同步：12月17日 09:30 · 发送 3 项，接收 0 项"));
        SyncReport removed{.received = 1, .removed = 4};
        QCOMPARE(sync_status::after(removed, now, std::nullopt, 60000),
                 QStringLiteral("上次同步：12月17日 09:30 · 发送 0 项，接收 1 项，按服务器删除 4 项"
                                "（可在「最近由同步删除」中恢复）"));
        // A run held back for consent: the text must name the count and must not announce a retry.
        SyncReport waiting{.error = SyncError{.problem = SyncProblem::ManyDeletions, .count = 5}};
        const QString asked = sync_status::after(waiting, now, now.addDays(-1), 60000);
        QVERIFY2(asked.contains(QStringLiteral("5 项")) && !asked.contains(QStringLiteral("重试")),
                 qPrintable(asked));
        SyncReport failed{.error = SyncError{.problem = SyncProblem::ServerFailed,
                                             .step = SyncStep::ListingChanges,
                                             .status = 503}};
        // A retry delay of 120000 ms is shown as 120000 / 60000 = 2 minutes.
        QCOMPARE(sync_status::after(failed, now, std::nullopt, 120000),
                 QStringLiteral("同步失败：获取服务器的更改时服务器出错（503）。2 分钟后重试，"
                                "本机数据不会丢失"));
    }
};

QTEST_GUILESS_MAIN(TestSyncStatus)
#include "tst_sync_status.moc"
