// Runs every tst_*.qml under tests/qml against the Orvelle module linked into this binary.
#include <QLocale>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(OrvellePlugin)

class QmlTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/")); }
};

QUICK_TEST_MAIN_WITH_SETUP(orvelle_qml, QmlTestSetup)

#include "tst_qml_main.moc"
