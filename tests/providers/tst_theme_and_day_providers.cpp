/*
 * Tests AppThemeModeNotifier, which reads and writes the theme_mode value in an app_settings box,
 * and SelectedDateProvider, which holds a selected day at local midnight using a clock function
 * passed to it. The theme tests load each kind of stored value, then check that setting a mode
 * writes its text and signals only on a real change. The day test moves the captured clock past
 * midnight to show that the selection holds until selectToday is called.
 */
#include "boxstore/box_store.h"
#include "providers/selected_date_provider.h"
#include "providers/theme_mode_provider.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Lets box::Value be used as a QTest data column.
Q_DECLARE_METATYPE(box::Value)

class TestThemeAndDayProviders : public QObject
{
    Q_OBJECT
private slots:
    void themeModeLoadsTheStoredText_data()
    {
        QTest::addColumn<box::Value>("stored");
        QTest::addColumn<bool>("dark");
        // A null Value means nothing is put, as on a first start.
        QTest::newRow("first start") << box::Value() << false;
        QTest::newRow("dark") << box::Value::text("dark") << true;
        QTest::newRow("light") << box::Value::text("light") << false;
        QTest::newRow("empty text") << box::Value::text("") << false;
        // A boolean true is not read as dark; of these rows only the text dark gives a dark mode.
        QTest::newRow("not a text") << box::Value::boolean(true) << false;
    }
    void themeModeLoadsTheStoredText()
    {
        QFETCH(box::Value, stored);
        QFETCH(bool, dark);
        QTemporaryDir dir;
        box::BoxStore store(dir.path());
        box::OpenError error;
        box::Box* settings = store.openBox("app_settings", &error);
        QVERIFY(settings);
        // Flushed before the notifier is built, so it loads from committed data.
        if (!stored.isNull())
            settings->put("theme_mode", stored);
        QVERIFY(settings->flush());
        AppThemeModeNotifier mode(settings);
        QCOMPARE(mode.isDark(), dark);
    }

    void choosingTheModeStoresItAndNotifiesOnlyOnChange()
    {
        QTemporaryDir dir;
        box::BoxStore store(dir.path());
        box::OpenError error;
        box::Box* settings = store.openBox("app_settings", &error);
        QVERIFY(settings);
        AppThemeModeNotifier mode(settings);
        QSignalSpy changed(&mode, &AppThemeModeNotifier::themeModeChanged);
        mode.setThemeMode(AppThemeModeNotifier::Dark);
        QCOMPARE(changed.size(), 1);
        QVERIFY(settings->flush());
        QCOMPARE(settings->get("theme_mode").toText(), QString("dark"));
        // Setting the current mode again emits nothing.
        mode.setThemeMode(AppThemeModeNotifier::Dark);
        QCOMPARE(changed.size(), 1);
        mode.setThemeMode(AppThemeModeNotifier::Light);
        QVERIFY(settings->flush());
        QCOMPARE(settings->get("theme_mode").toText(), QString("light"));
    }

    void selectedDayIsAlwaysALocalMidnight()
    {
        QDateTime now(QDate(2025, 3, 10), QTime(23, 59, 30));
        // The clock is a lambda over now, so the test can move time without touching the provider.
        SelectedDateProvider day([&now] { return now; });
        // 23:59:30 is cut to that day's midnight.
        QCOMPARE(day.value(), QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
        QSignalSpy changed(&day, &SelectedDateProvider::valueChanged);
        day.setValue(QDateTime(QDate(2025, 4, 1), QTime(15, 30)));
        QCOMPARE(day.value(), QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
        now = now.addSecs(60); // midnight passes: nothing resets the selection
        QCOMPARE(day.value(), QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
        // selectToday reads the clock afresh, so after the extra minute it picks the next day's
        // midnight.
        day.selectToday();
        QCOMPARE(day.value(), QDateTime(QDate(2025, 3, 11), QTime(0, 0)));
        // One signal from setValue and one from selectToday; the passing of midnight emits none.
        QCOMPARE(changed.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestThemeAndDayProviders)
#include "tst_theme_and_day_providers.moc"
