#include "app/shell/interface_font.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(OrvellePlugin)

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

    // Icons in a window draw from the icon font without adding a font once the window exists,
    // which would make the window lay all its text out again.
    void iconsNeedNoFontAddedAfterStartUp()
    {
        useInterfaceFont();
        QSignalSpy fontsAdded(qGuiApp, &QGuiApplication::fontDatabaseChanged);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Orvelle\n"
            "Window { property Icon icon: shown; Icon { id: shown; name: \"edit\" } }\n",
            QUrl());
        const std::unique_ptr<QObject> window(component.create());
        QVERIFY2(window, qPrintable(component.errorString()));
        QCoreApplication::processEvents();
        QCOMPARE(fontsAdded.count(), 0);

        const auto* icon = window->property("icon").value<QObject*>();
        const QFont font = icon->property("font").value<QFont>();
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Material Icons"));
        const QString glyph = icon->property("text").toString();
        QVERIFY(!glyph.isEmpty());
        QVERIFY(QRawFont::fromFont(font).supportsCharacter(glyph.at(0)));
    }
};

QTEST_MAIN(TestInterfaceFont)
#include "tst_interface_font.moc"
