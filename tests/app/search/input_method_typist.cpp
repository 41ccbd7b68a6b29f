/*
 * Delivers text to the focused object as an input method commit, after an ImEnabled query confirms
 * it accepts such text, and registers the type for QML as OrvelleSearchTest 1.0 at application
 * start.
 */
#include "input_method_typist.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QQmlEngine>

bool InputMethodTypist::commit(const QString& text)
{
    QObject* focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    // An object that answers false or ignores the query gets nothing.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    if (!query.value(Qt::ImEnabled).toBool())
        return false;
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(focus, &event);
    return true;
}

namespace {

void registerType()
{
    qmlRegisterType<InputMethodTypist>("OrvelleSearchTest", 1, 0, "InputMethodTypist");
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerType)
