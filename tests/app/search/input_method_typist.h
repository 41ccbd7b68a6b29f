#pragma once

#include <QObject>
#include <QString>

// Types text as an input method does, for the Chinese and full-width forms that key events of
// a test cannot carry: the text is committed to the object that has the focus.
class InputMethodTypist : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // False when nothing has the focus or the focused object does not take input method text.
    Q_INVOKABLE bool commit(const QString& text);
};
