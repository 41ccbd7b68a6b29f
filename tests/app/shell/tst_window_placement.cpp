/*
 * Tests how a window's geometry is fitted to a screen's available area, and how
 * WindowPlacementKeeper shows a window there and stores where the user left it. fittedGeometry is
 * checked as a pure function over a table of remembered and available rectangles. The keeper is
 * checked with a real QWindow and the settings box that AppBoxes opens in a temporary documents
 * folder. The stored form is a box::Value map, which checkStoredValue, fromStoredValue and
 * toStoredValue must read, reject and write back in agreement.
 */
#include "app/shell/window_placement_keeper.h"
#include "boxstore/box.h"
#include "providers/app_boxes.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

// Space kept free above the area for a title bar: a placed window's top edge lies at least 32
// pixels below the area's top.
constexpr QMargins kTitleBar{0, 32, 0, 0};
const QSize kPreferred(1200, 820);

// Reads the placement back the way the keeper does on start, so a missing or unreadable value
// gives nullopt.
std::optional<WindowPlacement> storedPlacement(box::Box& settings)
{
    return window_placement::fromStoredValue(settings.get(window_placement::storageKey()));
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QRect>)
Q_DECLARE_METATYPE(box::Value)

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void fitsTheAvailableArea_data()
    {
        QTest::addColumn<std::optional<QRect>>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");

        const QRect large(0, 0, 1920, 1050);
        // 1400×950 at a scale of 1.5, less a panel of 30.
        const QRect scaled(0, 0, 933, 603);
        // Centred below the title bar: x = (1920 − 1200) / 2 = 360, and y = 32 + (1050 − 32 − 820)
        // / 2 = 131.
        QTest::newRow("first start, room enough: centred")
            << std::optional<QRect>() << large << QRect(360, 131, 1200, 820);
        // A height of 820 does not fit in 603, so the window takes the whole width and the height
        // left under the title bar: 603 − 32 = 571.
        QTest::newRow("first start, scaled small screen: the whole area")
            << std::optional<QRect>() << scaled << QRect(0, 32, 933, 571);
        QTest::newRow("remembered and fitting: as it was")
            << std::optional(QRect(100, 200, 800, 600)) << large << QRect(100, 200, 800, 600);
        // The right edge at 2300 passes 1920, so x becomes 1920 − 800 = 1120; the bottom at 1500
        // passes 1050, so y becomes 1050 − 600 = 450; the size is kept.
        QTest::newRow("remembered partly off the right and bottom: moved in")
            << std::optional(QRect(1500, 900, 800, 600)) << large << QRect(1120, 450, 800, 600);
        // Only y moves, to the area's top plus the 32-pixel title bar; x and the size stay.
        QTest::newRow("remembered above the area: below the title bar")
            << std::optional(QRect(100, -50, 800, 600)) << large << QRect(100, 32, 800, 600);
        // Both the size and the position are clamped, which gives the same rectangle as a first
        // start on this area.
        QTest::newRow("remembered larger than the screen: shrunk into it")
            << std::optional(QRect(-10, 0, 1600, 1000)) << scaled << QRect(0, 32, 933, 571);
        // The area starts at x = 1920, so the remembered x of −1500 moves to the area's left edge;
        // y = 100 already lies below the title bar and stays.
        QTest::newRow("remembered on a screen left of this one")
            << std::optional(QRect(-1500, 100, 800, 600)) << QRect(1920, 0, 1280, 1024)
            << QRect(1920, 100, 800, 600);
    }
    void fitsTheAvailableArea()
    {
        QFETCH(std::optional<QRect>, wanted);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(fittedGeometry(wanted, available, kPreferred, kTitleBar), placed);
    }

    // The offscreen screen is smaller than the window's usual size, as a scaled laptop screen
    // is: the window opens inside it, and next time where the user left it.
    void opensOnTheScreenAndRemembersItsPlace()
    {
        QTemporaryDir documents;
        AppBoxes boxes;
        box::OpenError error;
        QVERIFY2(boxes.open(documents.path(), &error), qPrintable(error.message));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Checks the test's premise: unless the screen is shorter than the preferred height, the
        // shrinking path is not exercised.
        QVERIFY(available.height() < kPreferred.height());

        {
            QWindow window;
            window.resize(kPreferred);
            window.setMinimumSize(QSize(720, 560));
            // The keeper is made after the window's size and minimum are set and before it is
            // shown, and showing goes through the keeper rather than the window.
            WindowPlacementKeeper keeper(window, *boxes.settings);
            keeper.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY2(available.contains(window.geometry()),
                     qPrintable(QDebug::toString(window.geometry()) + QDebug::toString(available)));
            // The top edge must clear the space kept for the title bar, not merely lie inside the
            // area.
            QVERIFY(window.geometry().top() >= available.top() + kTitleBar.top());
            QVERIFY(window.minimumHeight() <= window.height());

            window.setGeometry(40, 70, 500, 400);
            // QTRY is needed because the keeper writes the new geometry some time after the
            // change, not during setGeometry.
            QTRY_COMPARE(storedPlacement(*boxes.settings),
                         std::optional(WindowPlacement{QRect(40, 70, 500, 400), false}));
        }
        // Writes the settings box out, so the second keeper reads what the first one stored.
        QVERIFY(boxes.settings->flush());

        QWindow window;
        window.resize(kPreferred);
        WindowPlacementKeeper keeper(window, *boxes.settings);
        keeper.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The remembered rectangle fits this area, so it is used unchanged in place of the
        // preferred size.
        QCOMPARE(window.geometry(), QRect(40, 70, 500, 400));
    }

    // A change closed before it was saved is saved as the keeper ends, as at quitting.
    void savesAPendingChangeAtTheEnd()
    {
        QTemporaryDir documents;
        AppBoxes boxes;
        box::OpenError error;
        QVERIFY2(boxes.open(documents.path(), &error), qPrintable(error.message));
        {
            QWindow window;
            window.resize(400, 300);
            WindowPlacementKeeper keeper(window, *boxes.settings);
            keeper.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Waiting for widthChanged makes sure the new geometry has reached the window before
            // the keeper is destroyed at the end of the block.
            QSignalSpy resized(&window, &QWindow::widthChanged);
            window.setGeometry(10, 50, 300, 200);
            QTRY_VERIFY(resized.count() > 0);
        }
        // Nothing waits for a save after the change, so the value can be present only if the
        // keeper's destructor saved it.
        const auto stored = storedPlacement(*boxes.settings);
        QVERIFY(stored);
        QCOMPARE(stored->geometry, QRect(10, 50, 300, 200));
        QVERIFY(!stored->maximized);
    }

    void storedValue_data()
    {
        QTest::addColumn<box::Value>("stored");
        QTest::addColumn<bool>("readable");

        const auto integer = [](qint64 v) { return box::Value::integer(v); };
        // Builds a map with the five keys a placement is stored under; only the width and the
        // maximized value vary from row to row.
        const auto entries = [&](qint64 width, box::Value maximized) {
            box::ValueMap map;
            map.emplace_back(box::Value::text("x"), integer(-5));
            map.emplace_back(box::Value::text("y"), integer(5));
            map.emplace_back(box::Value::text("width"), integer(width));
            map.emplace_back(box::Value::text("height"), integer(300));
            map.emplace_back(box::Value::text("maximized"), maximized);
            return box::Value::map(std::move(map));
        };
        // A readable row must equal what toStoredValue writes for it, because storedValue
        // round-trips it.
        QTest::newRow("as written") << entries(400, box::Value::boolean(true)) << true;
        // A width of zero is rejected, and so is a width of a million, so the width is checked
        // against a range and not just for presence.
        QTest::newRow("no width") << entries(0, box::Value::boolean(false)) << false;
        QTest::newRow("width out of range")
            << entries(1'000'000, box::Value::boolean(false)) << false;
        // maximized must be a boolean; the integer 1 is rejected, not converted.
        QTest::newRow("maximized as a number") << entries(400, integer(1)) << false;
        QTest::newRow("not a map") << box::Value::text("800x600") << false;
    }
    void storedValue()
    {
        QFETCH(box::Value, stored);
        QFETCH(bool, readable);
        QString problem;
        QCOMPARE(window_placement::checkStoredValue(stored, &problem), readable);
        QCOMPARE(window_placement::fromStoredValue(stored).has_value(), readable);
        // For a readable value, reading it and writing it back must give the stored value exactly;
        // for an unreadable one, checkStoredValue must have said why.
        if (readable)
            QCOMPARE(window_placement::toStoredValue(*window_placement::fromStoredValue(stored)),
                     stored);
        else
            QVERIFY(!problem.isEmpty());
    }
};

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
