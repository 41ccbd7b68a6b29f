/*
 * Checks the colour scheme generated from the app's seed, the app's own scheme built on it, and
 * AppTheme's properties in light and dark. generatedScheme and themeScheme are checked as plain
 * functions of brightness. AppTheme is checked as an object whose dark flag switches the roles,
 * elevations and borders it exposes, and which emits darkChanged only when the value really
 * changes.
 */
#include "app/theme/app_theme.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Alpha as a whole percentage: an alpha of 51 out of 255 gives qRound(20.0) = 20.
int percentAlpha(const QColor& color)
{
    return qRound(color.alphaF() * 100);
}
} // namespace

class TestAppTheme : public QObject
{
    Q_OBJECT

private slots:
    // Each _data function supplies the rows for the test of the same name, with one row per
    // brightness.
    void generatedRolesFollowTheSeed_data();
    void generatedRolesFollowTheSeed();
    void appSchemeReplacesSurfaceAndBackground_data();
    void appSchemeReplacesSurfaceAndBackground();
    void switchingBrightnessChangesRolesAndDepth();
    void settingTheSameBrightnessDoesNotNotify();
};

void TestAppTheme::generatedRolesFollowTheSeed_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QRgb>("primary");
    QTest::addColumn<QRgb>("onPrimary");
    QTest::addColumn<QRgb>("error");
    QTest::addColumn<QRgb>("surface");
    QTest::addColumn<QRgb>("surfaceContainerHighest");
    QTest::newRow("light") << false << QRgb(0xFF5A5892) << QRgb(0xFFFFFFFF) << QRgb(0xFFBA1A1A)
                           << QRgb(0xFFFCF8FF) << QRgb(0xFFE5E1E9);
    QTest::newRow("dark") << true << QRgb(0xFFC3C0FF) << QRgb(0xFF2B2A60) << QRgb(0xFFFFB4AB)
                          << QRgb(0xFF131318) << QRgb(0xFF35343A);
}

void TestAppTheme::generatedRolesFollowTheSeed()
{
    QFETCH(bool, dark);
    const ThemeScheme& scheme = generatedScheme(dark);
    // QTEST compares the value with the named column of the current row.
    QTEST(scheme.primary, "primary");
    QTEST(scheme.onPrimary, "onPrimary");
    QTEST(scheme.error, "error");
    QTEST(scheme.surface, "surface");
    QTEST(scheme.surfaceContainerHighest, "surfaceContainerHighest");
    // The container levels step away from the page: darker in light, lighter in dark.
    const QRgb levels[] = {scheme.surfaceContainerLowest, scheme.surfaceContainerLow,
                           scheme.surfaceContainer, scheme.surfaceContainerHigh,
                           scheme.surfaceContainerHighest};
    // Compares the four adjacent pairs by their weighted grey values; which sign the step must
    // have depends on the brightness.
    for (int i = 1; i < 5; ++i) {
        const int step = qGray(levels[i]) - qGray(levels[i - 1]);
        QVERIFY2(dark ? step > 0 : step < 0, qPrintable(QString::number(i)));
    }
}

void TestAppTheme::appSchemeReplacesSurfaceAndBackground_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QRgb>("surface");
    QTest::addColumn<QRgb>("background");
    QTest::newRow("light") << false << QRgb(0xFFFFFFFF) << QRgb(0xFFF8FAFC);
    QTest::newRow("dark") << true << QRgb(0xFF121212) << QRgb(0xFF0A0A0A);
}

void TestAppTheme::appSchemeReplacesSurfaceAndBackground()
{
    QFETCH(bool, dark);
    const ThemeScheme scheme = themeScheme(dark);
    QTEST(scheme.surface, "surface");
    QTEST(scheme.background, "background");
    // Apart from the two replaced roles, the app scheme keeps the generated ones, shown here by
    // primary and the highest container.
    QCOMPARE(scheme.primary, generatedScheme(dark).primary);
    QCOMPARE(scheme.surfaceContainerHighest, generatedScheme(dark).surfaceContainerHighest);
}

void TestAppTheme::switchingBrightnessChangesRolesAndDepth()
{
    AppTheme theme;
    QVERIFY(!theme.dark());
    // A new AppTheme starts light, with the app scheme's white surface.
    QCOMPARE(theme.surface(), QColor(0xFFFFFFFF));
    // In light, fields are filled with the surface colour.
    QCOMPARE(theme.fieldFill(), theme.surface());
    QCOMPARE(theme.cardElevation(), 2);
    QCOMPARE(theme.dialogElevation(), 8);
    QCOMPARE(percentAlpha(theme.cardShadowColor()), 5);
    QCOMPARE(theme.cardBorderWidth(), 0);

    QSignalSpy spy(&theme, &AppTheme::darkChanged);
    theme.setDark(true);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(theme.primary(), QColor(0xFFC3C0FF));
    QCOMPARE(theme.background(), QColor(0xFF0A0A0A));
    // In dark, fields take the highest container colour of the dark generated scheme, the value in
    // the dark row above.
    QCOMPARE(theme.fieldFill(), QColor::fromRgba(0xFF35343A));
    // Dark sets the card and dialog elevations to zero and draws a 1-pixel border instead.
    QCOMPARE(theme.cardElevation(), 0);
    QCOMPARE(theme.dialogElevation(), 0);
    QCOMPARE(theme.cardBorderWidth(), 1);
    // rgb() drops alpha, so this checks that the border has the outline's colour, while its
    // opacity is checked on the next line.
    QCOMPARE(theme.cardBorderColor().rgb(), theme.outline().rgb());
    QCOMPARE(percentAlpha(theme.cardBorderColor()), 20);
    QCOMPARE(theme.dividerColor().rgb(), theme.outlineVariant().rgb());
    QCOMPARE(percentAlpha(theme.dividerColor()), 50);
}

void TestAppTheme::settingTheSameBrightnessDoesNotNotify()
{
    AppTheme theme;
    QSignalSpy spy(&theme, &AppTheme::darkChanged);
    // The theme is already light, so setting false must not emit.
    theme.setDark(false);
    QCOMPARE(spy.count(), 0);
}

QTEST_GUILESS_MAIN(TestAppTheme)
#include "tst_app_theme.moc"
