#include "interface_font.h"

#include <QDebug>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {

// The file itself, not whatever fontconfig finds under the family: the package also installs
// web-font variants of it, which FreeType unpacks into memory.
const QString kIconFontFile = QStringLiteral(
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");

} // namespace

void useInterfaceFont()
{
    QFont font = QGuiApplication::font();
    // The second is the older package's family, for a machine that lacks the first.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    QGuiApplication::setFont(font);
    // Only a font added after the system's fonts are listed is preferred to them.
    QFontDatabase::families();
    if (QFontDatabase::addApplicationFont(kIconFontFile) < 0)
        qWarning().noquote() << "Icon font not loaded:" << kIconFontFile;
}
