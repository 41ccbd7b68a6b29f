#pragma once

#include <QQuickWindow>

#include <utility>

// Runs `then` on `context`'s thread once `window` has put its next frame on screen. The frame
// is reported from the render thread, so the work is queued back; it runs once.
template<typename Then> void afterNextFrame(QQuickWindow* window, QObject* context, Then then)
{
    QObject::connect(
        window, &QQuickWindow::frameSwapped, context, std::move(then),
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}
