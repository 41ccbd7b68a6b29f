/*
 * Tests DateStripModel, a window of 181 day slots centred on a chosen day, through its static
 * layout helpers and its per-instance state. resetWindow sets the window, and inWindow, indexOf,
 * dayAt, sliderValue and the role data all read it, so each instance test calls resetWindow first.
 * The expected numbers treat each slot as 68 wide, so a row of 181 slots is 12308 wide.
 */
#include "app/shell/date_strip_model.h"

#include <QTest>

namespace {

// Builds a local-time instant on the hour with zero minutes, so tests can compare whole days
// exactly.
QDateTime at(int year, int month, int day, int hour = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0), Qt::LocalTime);
}

const QDateTime kCentre = at(2025, 6, 15);
constexpr qreal kWindowWidth = 1000;
// The row's maximum scroll extent for a row as wide as the window.
constexpr qreal kMaxExtent = 181 * 68 - kWindowWidth;

} // namespace

class TestDateStripModel : public QObject
{
    Q_OBJECT
private slots:
    void resetCentresTheWindowOnTheDay()
    {
        DateStripModel strip;
        // Resetting at 17:00 still gives midnight days. The start is 90 days earlier, 17 March,
        // and the last slot is 90 days later, 13 September.
        strip.resetWindow(at(2025, 6, 15, 17));
        QCOMPARE(strip.startDate(), at(2025, 3, 17));
        QCOMPARE(strip.sliderValue(), 90.0);
        QCOMPARE(strip.dayAt(90), kCentre);
        QCOMPARE(strip.dayAt(0), at(2025, 3, 17));
        QCOMPARE(strip.dayAt(180), at(2025, 9, 13));
        QCOMPARE(strip.rowCount(), 181);
    }

    void windowEdges_data()
    {
        QTest::addColumn<int>("daysFromCentre");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("slot");
        // Slots run from 0 to 180. A day just outside the window still gets an indexOf value one
        // past the end it falls beyond, -1 or 181.
        QTest::newRow("slot 0") << -90 << true << 0;
        QTest::newRow("91 before") << -91 << false << -1;
        QTest::newRow("slot 180") << 90 << true << 180;
        QTest::newRow("91 after") << 91 << false << 181;
    }
    void windowEdges()
    {
        QFETCH(int, daysFromCentre);
        QFETCH(bool, kept);
        QFETCH(int, slot);
        DateStripModel strip;
        strip.resetWindow(kCentre);
        const QDateTime day = kCentre.addDays(daysFromCentre);
        QCOMPARE(strip.inWindow(day), kept);
        QCOMPARE(strip.indexOf(day), slot);
    }

    void centringOffsets_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<qreal>("windowWidth");
        QTest::addColumn<qreal>("maxExtent");
        QTest::addColumn<qreal>("offset");
        // Slot 90 starts at 6120, and its middle at 6154. Subtracting half the 1000-wide window
        // gives 5654, which puts the slot's middle at the window's middle.
        QTest::newRow("centre") << 90 << kWindowWidth << kMaxExtent << 90 * 68 + 34 - 500.0;
        // Slot 0 would need 34 - 500 = -466, which is clamped up to 0. Slot 180 would need 11774,
        // which is past kMaxExtent (12308 - 1000 = 11308), so it is clamped down to 11308.
        QTest::newRow("slot 0 clamps to 0") << 0 << kWindowWidth << kMaxExtent << 0.0;
        QTest::newRow("slot 180 clamps to the end")
            << 180 << kWindowWidth << kMaxExtent << kMaxExtent;
        // When the window is wider than the row, maxExtent is 0 and every slot gives offset 0.
        QTest::newRow("window wider than the row") << 90 << 13000.0 << 0.0 << 0.0;
    }
    void centringOffsets()
    {
        QFETCH(int, slot);
        QFETCH(qreal, windowWidth);
        QFETCH(qreal, maxExtent);
        QFETCH(qreal, offset);
        QCOMPARE(DateStripModel::centringOffset(slot, windowWidth, maxExtent), offset);
    }

    void sliderFollowsTheRowAndAsksBeyondIt()
    {
        DateStripModel strip;
        strip.resetWindow(kCentre);
        // The slider reads the scroll offset in slot widths: 5654 / 68, about 83.1.
        strip.followScroll(DateStripModel::centreOffset(kWindowWidth, kMaxExtent));
        QCOMPARE(strip.sliderValue(), (90 * 68 + 34 - 500.0) / 68);
        // A negative offset clamps the slider to 0. An offset past the 12308-wide row clamps it to
        // 181, not 180.
        strip.followScroll(-30);
        QCOMPARE(strip.sliderValue(), 0.0);
        strip.followScroll(20000);
        QCOMPARE(strip.sliderValue(), 181.0);

        // moveSlider turns a slider value back into an offset. Slider 181 maps to 181 × 68 =
        // 12308, the full row width rather than kMaxExtent, and the slider keeps 181.
        QCOMPARE(strip.moveSlider(0), 0.0);
        QCOMPARE(strip.moveSlider(181), 12308.0);
        QCOMPARE(strip.sliderValue(), 181.0);
    }

    void namesInEnglish()
    {
        DateStripModel strip;
        // Slot 90 is 1 January 2025, a Wednesday, and its names are expected as English
        // abbreviations.
        strip.resetWindow(at(2025, 1, 1));
        const QModelIndex centre = strip.index(90);
        QCOMPARE(strip.data(centre, DateStripModel::WeekdayRole).toString(), QString("Wed"));
        QCOMPARE(strip.data(centre, DateStripModel::MonthRole).toString(), QString("Jan"));
        QCOMPARE(strip.data(centre, DateStripModel::DayNumberRole).toInt(), 1);
    }

    void monthLabelRule_data()
    {
        QTest::addColumn<QDateTime>("day");
        QTest::addColumn<qreal>("rowHeight");
        QTest::addColumn<qreal>("textScale");
        QTest::addColumn<bool>("shown");
        // The month label needs the first of the month, a row height of at least 60 and a text
        // scale of at most 1.2. Both bounds count as shown, and 59.5 or 1.25 do not.
        QTest::newRow("first of month") << at(2025, 7, 1) << 88.0 << 1.0 << true;
        QTest::newRow("second of month") << at(2025, 7, 2) << 88.0 << 1.0 << false;
        QTest::newRow("row exactly 60") << at(2025, 7, 1) << 60.0 << 1.0 << true;
        QTest::newRow("row too low") << at(2025, 7, 1) << 59.5 << 1.0 << false;
        QTest::newRow("scale 1.2") << at(2025, 7, 1) << 88.0 << 1.2 << true;
        QTest::newRow("scale above 1.2") << at(2025, 7, 1) << 88.0 << 1.25 << false;
    }
    void monthLabelRule()
    {
        QFETCH(QDateTime, day);
        QFETCH(qreal, rowHeight);
        QFETCH(qreal, textScale);
        QFETCH(bool, shown);
        QCOMPARE(DateStripModel::showsMonthLabel(day, rowHeight, textScale), shown);
    }
};

QTEST_APPLESS_MAIN(TestDateStripModel)
#include "tst_date_strip_model.moc"
