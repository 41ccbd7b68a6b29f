#include "app/shell/interface_font.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

namespace {

// The families that draw `text` in the application's font, in the order they are used.
QStringList familiesDrawing(const QString& text)
{
    QTextLayout layout(text, QGuiApplication::font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QString family = run.rawFont().familyName();
        if (!families.contains(family))
            families.append(family);
    }
    return families;
}

} // namespace

class TestInterfaceFont : public QObject
{
    Q_OBJECT

private slots:
    // Chinese, Latin letters and digits come from one family, at normal and bold weight.
    void oneFamilyForChineseAndLatin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("mixed") << QStringLiteral("周会 Weekly Review 10:30 第3号会议室");
        QTest::newRow("digits and punctuation") << QStringLiteral("2026年12月16日（周三）, 09:00");
    }
    void oneFamilyForChineseAndLatin()
    {
        QFETCH(QString, text);
        useInterfaceFont();
        QCOMPARE(familiesDrawing(text), QStringList{QStringLiteral("Noto Sans CJK SC")});
        QFont bold = QGuiApplication::font();
        bold.setBold(true);
        QGuiApplication::setFont(bold);
        QCOMPARE(familiesDrawing(text), QStringList{QStringLiteral("Noto Sans CJK SC")});
    }
};

QTEST_MAIN(TestInterfaceFont)
#include "tst_interface_font.moc"
