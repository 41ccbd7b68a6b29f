// The empty window that start-up figures are compared with, started as the app starts its own.
#include "first_frame_mark.h"
#include "startup_trace.h"

#include <QApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(OrvelleBenchEmptyPlugin)

int main(int argc, char** argv)
{
    // Begins before the application object exists, so its construction is inside the trace.
    startuptrace::begin();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/OrvelleBenchEmpty/EmptyWindow.qml")));
    // No root window when the QML failed to load; the program then exits with 1 and no event loop.
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    // Set before exec, so the mark is in place before the window draws its first frame.
    startuptrace::markFirstFrame(window);
    return app.exec();
}
