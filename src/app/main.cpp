#include "app_startup.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(OrvellePlugin)

int main(int argc, char** argv)
{
    // Without TZ, glibc re-reads /etc/localtime on every local-time conversion, which made
    // opening a large box several times slower. Naming the file once lets it cache the zone.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    return runOrvelle(argc, argv);
}
