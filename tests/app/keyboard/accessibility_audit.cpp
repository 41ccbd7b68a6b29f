/*
 * Walks a Qt Quick item tree depth first, leaving out hidden or disabled subtrees, and reports
 * every interactive item whose nearest accessible element has no name. An item is interactive when
 * it takes tab focus or clicks; named then climbs through its parents until elementOf finds an
 * element, and that element's name decides. Item types are recognised by their class names through
 * inherits. The AccessibilityAudit type is registered for QML at startup, and unnamedControls is
 * the entry point.
 */
#include "accessibility_audit.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QQuickItem>

namespace {

bool takesClicks(const QQuickItem* item)
{
    // A MouseArea counts only while it accepts at least one mouse button.
    if (item->inherits("QQuickMouseArea"))
        return item->acceptedMouseButtons() != Qt::NoButton;
    if (item->inherits("QQuickAbstractButton"))
        return true;
    // TapHandlers are QObject children rather than child items, so they are looked for in
    // children(); disabled ones are skipped.
    for (const QObject* child : item->children()) {
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool())
            return true;
    }
    return false;
}

bool interactive(const QQuickItem* item)
{
    return item->activeFocusOnTab() || takesClicks(item);
}

// The object behind an item's `Accessible.*` properties, once QML has set one.
const QObject* accessibleAttached(const QQuickItem* item)
{
    for (const QObject* child : item->children()) {
        if (child->inherits("QQuickAccessibleAttached"))
            return child;
    }
    return nullptr;
}

struct Element
{
    bool found = false;
    QString name;
};

Element elementOf(const QQuickItem* item)
{
    if (const QObject* attached = accessibleAttached(item)) {
        const auto role = static_cast<QAccessible::Role>(attached->property("role").toInt());
        const QString name = attached->property("name").toString();
        // An attached object makes an element only if it sets a name or a role other than NoRole
        // or Client; otherwise the type checks below decide.
        if (!name.isEmpty() || (role != QAccessible::NoRole && role != QAccessible::Client))
            return {true, name};
    }
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickText"))
        return {true, item->property("text").toString()};
    // Controls and text inputs are elements with no name from here, so they are reported unless an
    // Accessible name was set.
    if (item->inherits("QQuickControl") || item->inherits("QQuickTextInput"))
        return {true, {}};
    return {};
}

bool named(const QQuickItem* item)
{
    // The first element found decides; a name of only whitespace counts as missing, and reaching
    // the root with no element counts as unnamed.
    for (const QQuickItem* it = item; it; it = it->parentItem()) {
        const Element element = elementOf(it);
        if (element.found)
            return !element.name.trimmed().isEmpty();
    }
    return false;
}

QString describe(const QQuickItem* item)
{
    QStringList path;
    // At most four levels; a class name without "_QML" makes indexOf return -1, and left(-1) keeps
    // the whole name.
    for (const QQuickItem* it = item; it && path.size() < 4; it = it->parentItem()) {
        QString type = QString::fromLatin1(it->metaObject()->className());
        type = type.left(type.indexOf(QLatin1String("_QML")));
        path.append(it->objectName().isEmpty() ? type : type + u'#' + it->objectName());
    }
    return path.join(QLatin1String(" < "));
}

void audit(const QQuickItem* item, QStringList& unnamed)
{
    // Returning here skips the item's whole subtree.
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (interactive(item) && !named(item))
        unnamed.append(describe(item));
    for (const QQuickItem* child : item->childItems())
        audit(child, unnamed);
}

void registerType()
{
    qmlRegisterType<AccessibilityAudit>("OrvelleA11yTest", 1, 0, "AccessibilityAudit");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerType)

AccessibilityAudit::AccessibilityAudit(QObject* parent)
    : QObject(parent)
{}

QStringList AccessibilityAudit::unnamedControls(QQuickItem* root) const
{
    QStringList unnamed;
    // A null root gives an empty list.
    if (root)
        audit(root, unnamed);
    return unnamed;
}
