#pragma once

#include "startup_trace.h"

#include <QQuickWindow>

namespace startuptrace {
// Marks "first frame" when `window` has put its first frame on screen. The render loop first
// runs an empty pass that draws nothing; frameSwapped comes only for a frame with content. The
// start-up benchmark reads this mark from the app and from its empty window alike.
inline void markFirstFrame(QQuickWindow* window)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [] { mark("first frame"); },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}
} // namespace startuptrace
