#include "box_content_swap.h"

#include "box_private.h"
#include "compaction_file.h"
#include "file_access.h"

namespace box {

bool BoxContentSwap::add(Box& box, const std::map<BoxKey, Value>& content, QString* error)
{
    // Only an open box holds its lock, and with it the right to replace its file.
    if (!box.isOpen()) {
        *error = QStringLiteral("Box \"%1\" has already been closed.").arg(box.name());
        return false;
    }
    Swap swap{&box, {}, {}};
    for (const auto& [key, value] : content) {
        QByteArray frame;
        if (!box.d->encode(key, &value, frame, error))
            return false;
        swap.content += frame;
    }
    m_swaps.push_back(std::move(swap));
    return true;
}

bool BoxContentSwap::commit(QString* error)
{
    // Every new file durable beside its box first: a failure here changes nothing visible.
    QString failure;
    size_t staged = 0;
    for (; staged < m_swaps.size(); ++staged) {
        failure = stage(m_swaps[staged]);
        if (!failure.isEmpty())
            break;
    }
    // Then the renames; a box counts as replaced from its rename on.
    size_t replaced = 0;
    if (failure.isEmpty()) {
        for (; replaced < m_swaps.size(); ++replaced) {
            bool renamed = false;
            failure = putInPlace(m_swaps[replaced], &renamed);
            if (!failure.isEmpty()) {
                replaced += renamed ? 1 : 0;
                break;
            }
        }
    }
    if (!failure.isEmpty())
        rollBack(staged, replaced, failure);
    for (Swap& swap : m_swaps)
        swap.box->close();
    m_swaps.clear();
    if (!failure.isEmpty())
        *error = failure;
    return failure.isEmpty();
}

// Keeps the box file's bytes, then writes the new content beside it.
QString BoxContentSwap::stage(Swap& swap)
{
    swap.box->flush();
    const Box::Private& d = *swap.box->d;
    int fd = -1;
    int e = d.fileAccess->open(d.files.boxFile, FileAccess::OpenMode::ReadOnly, fd);
    if (e == 0) {
        e = d.fileAccess->readAll(fd, swap.previous);
        d.fileAccess->close(fd);
    }
    if (e != 0)
        return QStringLiteral("cannot read %1: %2").arg(d.files.boxFile, errorText(e));
    return writeCompactionFile(*d.fileAccess, d.files, swap.content);
}

// Renames the written file over the box file and syncs the directory. The box file is replaced
// (*renamed) even when only the sync failed.
QString BoxContentSwap::putInPlace(const Swap& swap, bool* renamed)
{
    const Box::Private& d = *swap.box->d;
    *renamed = false;
    if (QString error = renameCompactionFile(*d.fileAccess, d.files); !error.isEmpty())
        return error;
    *renamed = true;
    if (const int e = d.fileAccess->syncDirectory(d.files.directory); e != 0)
        return QStringLiteral("cannot sync %1: %2").arg(d.files.directory, errorText(e));
    return {};
}

// Swaps the old bytes back in. Done once they are renamed into place.
QString BoxContentSwap::restore(const Swap& swap)
{
    const Box::Private& d = *swap.box->d;
    QString error = writeCompactionFile(*d.fileAccess, d.files, swap.previous);
    bool renamed = false;
    if (error.isEmpty())
        error = putInPlace(swap, &renamed);
    return renamed ? QString() : error;
}

void BoxContentSwap::rollBack(size_t staged, size_t replaced, QString& failure)
{
    for (size_t i = replaced; i < staged; ++i) {
        const Box::Private& d = *m_swaps[i].box->d;
        d.fileAccess->remove(d.files.compactionFile);
    }
    for (size_t i = 0; i < replaced; ++i) {
        if (const QString error = restore(m_swaps[i]); !error.isEmpty())
            failure += QStringLiteral("; %1 keeps its new content, putting the old back failed: %2")
                           .arg(m_swaps[i].box->d->files.boxFile, error);
    }
}

} // namespace box
