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
    // What stands at a path once symbolic links are followed.
    enum class FileType
    {
        Missing,
        Regular,
        Directory,
        Fifo,
        Socket,
        CharacterDevice,
        BlockDevice,
        Other,
    };

    virtual ~FileAccess() = default;

    virtual bool exists(const QString& path) = 0;
    virtual int makeDirectory(const QString& path) = 0; // with its parents
    virtual FileType type(const QString& path) = 0;
    // The path with every symbolic link along the chain at its end followed; the path itself when
    // it is no link, and the last name in the chain when that does not exist. ELOOP for a loop.
    virtual int followLinks(const QString& path, QString& target) = 0;
    // Opens regular files only, and never waits: anything else (a FIFO, a directory, a device, a
    // socket) fails with kNotRegularFile, and type() then tells what it is.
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
    FileType type(const QString& path) override;
    int followLinks(const QString& path, QString& target) override;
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

// What open() returns for a path that is not a regular file. Not an errno value of this system.
constexpr int kNotRegularFile = -1;

QString errorText(int error);
// "Cannot <what> <path>: <reason>", naming what stands there when it is not a regular file.
QString fileError(FileAccess& fileAccess, const QString& what, const QString& path, int error);

} // namespace box
