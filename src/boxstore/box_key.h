#pragma once

#include <QString>

#include <compare>

namespace box {

// A key of a box: an unsigned 32-bit integer or a text of at most 255 UTF-8 bytes.
// Integer keys sort before text keys; texts sort by UTF-16 code units.
class BoxKey
{
public:
    BoxKey(quint32 integer)
        : m_isText(false)
        , m_integer(integer)
    {}
    BoxKey(const QString& text)
        : m_isText(true)
        , m_text(text)
    {}
    BoxKey(const char* text)
        : BoxKey(QString::fromUtf8(text))
    {}

    bool isText() const { return m_isText; }
    quint32 integer() const { return m_integer; }
    const QString& text() const { return m_text; }
    QString toString() const { return m_isText ? m_text : QString::number(m_integer); }

    friend bool operator==(const BoxKey& a, const BoxKey& b)
    {
        return a.m_isText == b.m_isText && a.m_integer == b.m_integer && a.m_text == b.m_text;
    }
    friend bool operator<(const BoxKey& a, const BoxKey& b)
    {
        if (a.m_isText != b.m_isText)
            return !a.m_isText;
        return a.m_isText ? a.m_text < b.m_text : a.m_integer < b.m_integer;
    }

private:
    bool m_isText;
    quint32 m_integer = 0;
    QString m_text;
};

} // namespace box

Q_DECLARE_TYPEINFO(box::BoxKey, Q_RELOCATABLE_TYPE);
