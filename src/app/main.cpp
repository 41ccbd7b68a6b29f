#include "app_startup.h"

#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(OrvellePlugin)

int main(int argc, char** argv)
{
    return runOrvelle(argc, argv);
}
