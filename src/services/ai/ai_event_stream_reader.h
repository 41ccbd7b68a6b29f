#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Reads a chat-completions event stream as its bytes arrive: cuts lines at "\n" (a line may span
// chunks), checks that each is well-formed UTF-8, and hands on the text of every "data: " line's
// choices[0].delta.content. Unreadable payloads are skipped, and so is any that is not strictly
// JSON: a raw control character in a string, an escape JSON does not define (\x41) or half of a
// surrogate pair (\uD83D alone or before anything but a low half). "[DONE]" ends the stream.
class AiEventStreamReader
{
public:
    enum class State
    {
        Reading,   // wants more bytes
        Done,      // "[DONE]" arrived; the rest of the body is not read
        Malformed, // the body is not valid UTF-8
        TooLong,   // a line is longer than kMaxLineBytes
        Stopped,   // the sink asked to stop
    };

    // A delta line is a few hundred bytes; a line without end must not fill the memory.
    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;

    // Receives one piece; returns false to stop reading.
    using PieceSink = std::function<bool(const QString& piece)>;

    State feed(QByteArrayView bytes, const PieceSink& sink);
    // The body ended: the text after the last line feed counts as a line.
    State finish(const PieceSink& sink);

private:
    State readLine(QByteArrayView line, const PieceSink& sink) const;

    QByteArray m_pending; // bytes of the line not yet ended
    State m_state = State::Reading;
};
