/*
 * Checks that a TabViewPreloader declared in QML compiles its views only after the window has
 * shown its first frame, and that a view asked for earlier is compiled on the spot.
 * PreloaderFixture writes three views and a Main.qml into a temporary directory, loads them in its
 * own engine, and gives the tests the window and its preloader property. Each test builds its own
 * fixture, so no compiled component carries over from one test to the next.
 */
#include "app/shell/tab_view_preloader.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Links in the statically built QML module that Main.qml imports; the fixture's qrc:/ import path
// lets the engine find it.
Q_IMPORT_QML_PLUGIN(OrvellePlugin)

namespace {

// A window declaring a preloader of views in "views/", named relative to the window's file.
class PreloaderFixture
{
public:
    explicit PreloaderFixture(const QStringList& sources)
    {
        // The views sit one level below Main.qml, so relative sources such as "views/Plain.qml"
        // resolve against the window file's directory.
        QDir(m_dir.path()).mkpath("views");
        write("views/Plain.qml", "import QtQuick\nItem { objectName: \"plain\" }\n");
        write("views/Other.qml", "import QtQuick\nRectangle { objectName: \"other\" }\n");
        // Broken.qml sets a property that Item lacks, so its component ends in the Error status.
        write("views/Broken.qml", "import QtQuick\nItem { notAProperty: 1 }\n");
        QString list;
        // Joins the sources into a QML string list: {"a.qml", "b.qml"} becomes "a.qml", "b.qml",
        // with each name quoted and a comma before every name but the first.
        for (const QString& source : sources)
            list += (list.isEmpty() ? "\"" : ", \"") + source + "\"";
        write("Main.qml", "import QtQuick\nimport Orvelle\n"
                          "Window {\n id: root\n width: 80; height: 60\n"
                          " property TabViewPreloader views: TabViewPreloader {\n"
                          "  window: root\n  sources: [" +
                              list.toUtf8() + "]\n }\n}\n");
        m_engine.addImportPath("qrc:/");
        m_engine.load(QUrl::fromLocalFile(m_dir.filePath("Main.qml")));
        // Stays null if the load failed or the root is not a window; views() then returns null,
        // which each test checks first.
        m_window = qobject_cast<QQuickWindow*>(m_engine.rootObjects().value(0));
    }

    QQuickWindow* window() const { return m_window; }
    TabViewPreloader* views() const
    {
        return m_window ? m_window->property("views").value<TabViewPreloader*>() : nullptr;
    }
    QUrl url(const QString& source) const { return QUrl::fromLocalFile(m_dir.filePath(source)); }

private:
    void write(const QString& name, const QByteArray& text)
    {
        QFile file(m_dir.filePath(name));
        // On failure QVERIFY returns only from write, so the constructor carries on and the test
        // fails with the file missing.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Declared before the engine, and members are destroyed in reverse order, so the engine goes
    // before the directory and its files are deleted.
    QTemporaryDir m_dir;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
};

} // namespace

class TestTabViewPreloader : public QObject
{
    Q_OBJECT
private slots:
    void compilesEveryViewOnlyAfterTheFirstFrame()
    {
        PreloaderFixture fixture({"views/Plain.qml", "views/Broken.qml", "views/Other.qml"});
        QVERIFY(fixture.views());
        // The window is not shown yet: nothing may have been compiled.
        QTest::qWait(200);
        // After 200 ms of event processing with no shown window, ready() must still be false.
        QVERIFY(!fixture.views()->ready());

        fixture.window()->show();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.views()->ready(), 30000);
        // A broken view is reported when it is used and does not hold up the ones after it.
        QQmlComponent* broken = fixture.views()->component(QUrl("views/Broken.qml"));
        QCOMPARE(broken->status(), QQmlComponent::Error);
        QVERIFY(broken->errorString().contains("notAProperty"));
        QQmlComponent* other = fixture.views()->component(QUrl("views/Other.qml"));
        QCOMPARE(other->status(), QQmlComponent::Ready);
        // The component's URL is the absolute file path, which shows the relative source was
        // resolved against Main.qml's directory.
        QCOMPARE(other->url(), fixture.url("views/Other.qml"));
    }

    // A tab chosen before its turn in the background is compiled on the spot, and only once.
    void viewAskedForBeforeItsTurnIsReadyAtOnce()
    {
        PreloaderFixture fixture({"views/Plain.qml", "views/Other.qml"});
        QVERIFY(fixture.views());
        QQmlComponent* plain = fixture.views()->component(QUrl("views/Plain.qml"));
        QCOMPARE(plain->status(), QQmlComponent::Ready);
        std::unique_ptr<QObject> view(plain->create());
        QVERIFY(view);
        QCOMPARE(view->objectName(), "plain");
        // Only Plain was compiled on demand; Other still waits for the first frame, so the
        // preloader is not ready.
        QVERIFY(!fixture.views()->ready());

        fixture.window()->show();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.views()->ready(), 30000);
        // Getting back the same pointer after the background pass shows that Plain was not
        // compiled a second time.
        QCOMPARE(fixture.views()->component(QUrl("views/Plain.qml")), plain);
    }
};

QTEST_MAIN(TestTabViewPreloader)
#include "tst_tab_view_preloader.moc"
