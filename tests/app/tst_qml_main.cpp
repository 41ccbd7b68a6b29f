// Runs the Quick Tests of one folder (-input) against the Orvelle module linked into this binary,
// with the app's providers over temporary boxes (QmlTestFixture).
#include "qml_test_fixture.h"

#include <QLocale>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(OrvellePlugin)

class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        m_fixture = new QmlTestFixture;
        qmlRegisterSingletonInstance("OrvelleTest", 1, 0, "QmlTestFixture", m_fixture);
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
    void cleanupTestCase() { delete m_fixture; }

private:
    QmlTestFixture* m_fixture = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(orvelle_qml, QmlTestSetup)

#include "tst_qml_main.moc"
