#include "app/shell/lean_rendering.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

class TestLeanRendering : public QObject
{
    Q_OBJECT

private slots:
    // Text made after start-up is drawn from glyphs rasterised at its size, not from distance
    // fields, unless an item asks for them.
    void textIsRasterisedAtItsSize()
    {
        useLeanRendering();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nItem {\n"
            " property bool plainIsNative: plain.renderType === Text.NativeRendering\n"
            " property bool chosenKept: chosen.renderType === Text.QtRendering\n"
            " Text { id: plain; text: \"周会\" }\n"
            " Text { id: chosen; text: \"周会\"; renderType: Text.QtRendering }\n}\n",
            QUrl());
        const std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QVERIFY(root->property("plainIsNative").toBool());
        QVERIFY(root->property("chosenKept").toBool());
    }

    // A small texture atlas, unless the user chose its size.
    void atlasSizeKeepsTheUsersChoice()
    {
        qunsetenv("QSG_ATLAS_WIDTH");
        qputenv("QSG_ATLAS_HEIGHT", "2048");
        useLeanRendering();
        QCOMPARE(qgetenv("QSG_ATLAS_WIDTH"), QByteArray("512"));
        QCOMPARE(qgetenv("QSG_ATLAS_HEIGHT"), QByteArray("2048"));
    }
};

QTEST_MAIN(TestLeanRendering)
#include "tst_lean_rendering.moc"
