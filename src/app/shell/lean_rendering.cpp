#include "lean_rendering.h"

#include <QByteArray>
#include <QQuickWindow>

namespace {

// The interface's images are check marks and the like; the default atlas is the size of the
// screen (8 MB for a full-HD one) and is made as soon as one image shows.
constexpr char kAtlasSide[] = "512";

void setUnlessSet(const char* name, const char* value)
{
    if (!qEnvironmentVariableIsSet(name))
        qputenv(name, value);
}

} // namespace

void useLeanRendering()
{
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
    setUnlessSet("QSG_ATLAS_WIDTH", kAtlasSide);
    setUnlessSet("QSG_ATLAS_HEIGHT", kAtlasSide);
}
