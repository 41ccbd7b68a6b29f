#include "window_raising.h"

#include <QQuickWindow>

void bringForward(QQuickWindow* window)
{
    window->show();
    window->raise();
    window->requestActivate();
}

void bringForwardForQuickAdd(QQuickWindow* window)
{
    bringForward(window);
    // The root item of MyApp.qml knows where the bar is.
    if (!QMetaObject::invokeMethod(window, "focusQuickInput"))
        qWarning("The window has no quick-input bar to focus");
}
