#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Reads an HTTP/1.1 response as its bytes arrive: the status line and header fields, then the
// body as its framing says (chunked, Content-Length, or up to the close of the connection).
// Interim 1xx answers are skipped. A body cut short or framed wrongly is a failure, never an
// early end.
class AiHttpResponseParser
{
public:
    enum class State
    {
        Head,     // status line and header fields still to come
        Body,     // the status is known; the body is being read
        Complete, // the body ended as its framing says
        Failed,   // see error()
    };

    // A head, a trailer section or a chunk-size line must fit in this; a body need not.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    // Parses `bytes` and appends the body bytes they carry, decoded from their framing, to `body`.
    // Bytes after a complete response are ignored.
    State feed(QByteArrayView bytes, QByteArray& body);
    // The connection closed: completes a body that runs up to the close, fails anything else.
    State closed();

    State state() const;
    // 0 until the final response's head has arrived whole.
    int statusCode() const { return m_statusCode; }
    QByteArray reasonPhrase() const { return m_reasonPhrase; }
    QString error() const { return m_error; }

private:
    enum class Step
    {
        StatusLine,
        HeaderLine,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer,
        Length,
        UntilClose,
        Complete,
        Failed,
    };

    bool takeLine(QByteArray& line);
    void readLine(const QByteArray& line);
    void readStatusLine(const QByteArray& line);
    void readHeaderLine(const QByteArray& line);
    void endHead();
    void readChunkSize(const QByteArray& line);
    void takeBody(QByteArray& body);
    void fail(const QString& error);

    Step m_step = Step::StatusLine;
    QByteArray m_buffer; // bytes not yet parsed
    qsizetype m_position = 0;
    qsizetype m_headBytes = 0; // of the head or trailer section being read
    int m_headStatus = 0;      // of the head being read, which may be an interim one
    QByteArray m_headReason;
    int m_statusCode = 0;
    QByteArray m_reasonPhrase;
    QByteArray m_transferEncoding;
    QByteArray m_contentLength;
    QByteArray m_contentEncoding;
    qint64 m_remaining = 0; // of the chunk or the Content-Length body
    qint64 m_bodyBytes = 0;
    QString m_error;
};
