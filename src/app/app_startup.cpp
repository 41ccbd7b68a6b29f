/*
 * Creates the application and the QML engine, loads the root QML file from resources, and runs the
 * event loop.
 */
#include "app_startup.h"

#include <QApplication>
#include <QQmlApplicationEngine>

int runOrvelle(int argc, char** argv)
{
    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Orvelle/qml/MyApp.qml")));
    // No root objects means the QML failed to load, so the program exits with status 1 and never
    // starts the event loop.
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
