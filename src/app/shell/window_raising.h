#pragma once

class QQuickWindow;

// Shows the window, raises it and asks the desktop for the focus.
void bringForward(QQuickWindow* window);

// The same, with the quick-input bar focused (on the board when the current tab has no bar).
void bringForwardForQuickAdd(QQuickWindow* window);
