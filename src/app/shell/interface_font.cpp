#include "interface_font.h"

#include <QFont>
#include <QGuiApplication>

void useInterfaceFont()
{
    QFont font = QGuiApplication::font();
    // The second is the older package's family, for a machine that lacks the first.
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    QGuiApplication::setFont(font);
}
