#include "app_startup.h"
#include "models/local_zone.h"
#include "startup_trace.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(OrvellePlugin)

int main(int argc, char** argv)
{
    startuptrace::begin();
    localzone::pinSystemZone();
    return runOrvelle(argc, argv);
}
