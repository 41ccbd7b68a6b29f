#pragma once

#include <QObject>
#include <QStringList>

class QQuickItem;

// What a screen reader would meet under an item, read from the items' Accessible attached
// properties (the offscreen platform has no accessibility layer to ask): the interactive items
// it could not name. An item is interactive when it is visible and enabled and takes keyboard
// focus or clicks (a control, a MouseArea taking buttons, an item with a TapHandler). It belongs
// to the nearest accessible element at or above it: an item with a role or name set, a control,
// or a text. That element must have a name: its Accessible.name, or a button's or text's text,
// which is what Qt Quick reports for them.
class AccessibilityAudit : public QObject
{
    Q_OBJECT
public:
    explicit AccessibilityAudit(QObject* parent = nullptr);

    // One line per unnamed interactive item: its type and object name, and its ancestors'.
    Q_INVOKABLE QStringList unnamedControls(QQuickItem* root) const;
};
