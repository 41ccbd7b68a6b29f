#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace box {

// Every file operation of the store goes through this seam, so tests can make any one of them
// fail. Functions return 0 on success or an errno value.
class FileAccess
{
public:
    enum class OpenMode
    {
        ReadOnly,
        ReadWrite,      // created when missing, content kept
        WriteTruncated, // created when missing, emptied
    };

    virtual ~FileAccess() = default;

    virtual bool exists(const QString& path) = 0;
    virtual int makeDirectory(const QString& path) = 0; // with its parents
    virtual int open(const QString& path, OpenMode mode, int& fd) = 0;
    virtual int close(int fd) = 0;
    // An exclusive lock without waiting: EWOULDBLOCK while another open file holds it.
    virtual int lock(int fd) = 0;
    virtual int readAll(int fd, QByteArray& bytes) = 0;
    // Writes at offset; on failure `written` tells how much reached the file.
    virtual int write(int fd, qint64 offset, QByteArrayView bytes, qint64& written) = 0;
    virtual int dataSync(int fd) = 0;
    virtual int sync(int fd) = 0;
    virtual int truncate(int fd, qint64 length) = 0;
    virtual int rename(const QString& from, const QString& to) = 0;
    virtual int syncDirectory(const QString& path) = 0;
    virtual int remove(const QString& path) = 0;
};

// The real file system.
class PosixFileAccess : public FileAccess
{
public:
    bool exists(const QString& path) override;
    int makeDirectory(const QString& path) override;
    int open(const QString& path, OpenMode mode, int& fd) override;
    int close(int fd) override;
    int lock(int fd) override;
    int readAll(int fd, QByteArray& bytes) override;
    int write(int fd, qint64 offset, QByteArrayView bytes, qint64& written) override;
    int dataSync(int fd) override;
    int sync(int fd) override;
    int truncate(int fd, qint64 length) override;
    int rename(const QString& from, const QString& to) override;
    int syncDirectory(const QString& path) override;
    int remove(const QString& path) override;
};

QString errorText(int error);

} // namespace box
