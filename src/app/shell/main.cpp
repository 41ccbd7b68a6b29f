#include "app_startup.h"
#include "models/local_zone.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(OrvellePlugin)

int main(int argc, char** argv)
{
    localzone::pinSystemZone();
    return runOrvelle(argc, argv);
}
