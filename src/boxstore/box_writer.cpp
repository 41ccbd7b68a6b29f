#include "box_writer.h"

#include "compaction_file.h"
#include "file_access.h"

#include <QDebug>

#include <algorithm>

namespace box {

BoxWriter::BoxWriter(std::shared_ptr<FileAccess> files, BoxFiles names, State state,
                     std::function<void()> resultsReady)
    : m_files(std::move(files))
    , m_names(std::move(names))
    , m_state(std::move(state))
    , m_obsolete(m_state.obsolete)
    , m_resultsReady(std::move(resultsReady))
{
    m_thread = std::thread([this] { run(); });
}

BoxWriter::~BoxWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_state.fd >= 0)
        m_files->close(m_state.fd);
}

void BoxWriter::enqueue(std::vector<WriteOp> ops)
{
    {
        std::lock_guard lock(m_mutex);
        std::move(ops.begin(), ops.end(), std::back_inserter(m_queue));
    }
    m_wake.notify_one();
}

std::vector<WriteResult> BoxWriter::takeResults()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_results, {});
}

void BoxWriter::waitUntilIdle()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

void BoxWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and everything is written
        std::vector<WriteOp> batch(std::make_move_iterator(m_queue.begin()),
                                   std::make_move_iterator(m_queue.end()));
        m_queue.clear();
        m_busy = true;
        lock.unlock();
        writeBatch(batch);
        lock.lock();
        m_busy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

void BoxWriter::writeBatch(std::vector<WriteOp>& batch)
{
    QByteArray bytes;
    for (const WriteOp& op : batch) {
        if (op.error.isEmpty())
            bytes += op.frame;
    }
    const QString error = bytes.isEmpty() ? QString() : append(bytes);
    if (error.isEmpty()) {
        // A frame makes an earlier one obsolete when it replaces or deletes a present key.
        std::vector<KeyMap<FrameSpan>::Change> frames;
        frames.reserve(batch.size());
        qint64 offset = m_state.end;
        for (const WriteOp& op : batch) {
            if (!op.error.isEmpty() || op.frame.isEmpty())
                continue;
            const FrameSpan span{offset, op.frame.size()};
            frames.push_back({op.key, op.deletion ? std::nullopt : std::optional(span)});
            offset += span.length;
        }
        m_state.obsolete += int(m_state.liveFrames.apply(std::move(frames)));
        m_state.end = offset;
        m_obsolete = m_state.obsolete;
    }
    {
        std::lock_guard lock(m_mutex);
        for (const WriteOp& op : batch) {
            const bool wrote = op.error.isEmpty() && !op.frame.isEmpty();
            m_results.push_back({op.sequence, !op.error.isEmpty() ? op.error
                                              : wrote             ? error
                                                                  : QString()});
        }
    }
    m_resultsReady();
    if (error.isEmpty() && compactionDue(m_state.obsolete, m_state.liveFrames.size()))
        compact();
}

// Appends at the end of the last durable frame and syncs. On failure cuts the file back there,
// so the file again holds exactly the durable frames.
QString BoxWriter::append(const QByteArray& bytes)
{
    if (!m_broken.isEmpty())
        return m_broken;
    qint64 written = 0;
    int e = m_files->write(m_state.fd, m_state.end, bytes, written);
    QString error;
    if (e != 0)
        error = QStringLiteral("Cannot write %1: %2").arg(m_names.boxFile, errorText(e));
    else if ((e = m_files->dataSync(m_state.fd)) != 0)
        error = QStringLiteral("Cannot sync %1: %2").arg(m_names.boxFile, errorText(e));
    if (error.isEmpty())
        return {};
    const int cut = m_files->truncate(m_state.fd, m_state.end);
    const int cutSync = cut == 0 ? m_files->dataSync(m_state.fd) : cut;
    if (cut != 0 || cutSync != 0) {
        // Frames of failed writes may remain in the file: refuse further writes rather than
        // let the file and the memory drift apart.
        m_broken = QStringLiteral("Cannot cut %1 back after a failed write: %2")
                       .arg(m_names.boxFile, errorText(cutSync));
        qWarning().noquote() << m_broken;
    }
    return error;
}

QString BoxWriter::copyLiveFrames(std::vector<std::pair<FrameSpan*, qint64>>& moves, qint64& length)
{
    QByteArray file;
    if (const int e = m_files->readAll(m_state.fd, file); e != 0)
        return QStringLiteral("cannot read the box file: %1").arg(errorText(e));

    // The index's own spans, in file order; their new offsets apply only once the rename is done.
    std::vector<FrameSpan*> frames;
    frames.reserve(m_state.liveFrames.size());
    for (auto& entry : m_state.liveFrames)
        frames.push_back(&entry.second);
    std::sort(frames.begin(), frames.end(),
              [](const FrameSpan* a, const FrameSpan* b) { return a->offset < b->offset; });
    qint64 liveLength = 0;
    for (const FrameSpan* span : frames)
        liveLength += span->length;
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(liveLength, qint64(file.size()))));
    for (FrameSpan* span : frames) {
        if (span->offset + span->length > file.size())
            return QStringLiteral("the box file is shorter than the frame at offset %1")
                .arg(span->offset);
        moves.emplace_back(span, bytes.size());
        bytes.append(file.constData() + span->offset, span->length);
    }
    file.clear();

    QString error = writeCompactionFile(*m_files, m_names, bytes);
    if (error.isEmpty())
        length = bytes.size();
    return error;
}

// Rewrites the box file with only the frames of live keys. The compaction file is synced before
// it replaces the box file, and the directory after, so a crash leaves one complete box.
void BoxWriter::compact()
{
    if (!m_broken.isEmpty())
        return;
    std::vector<std::pair<FrameSpan*, qint64>> moves;
    qint64 length = 0;
    QString error = copyLiveFrames(moves, length);
    if (error.isEmpty())
        error = renameCompactionFile(*m_files, m_names);
    if (!error.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("Compaction of %1 failed: %2").arg(m_names.boxFile, error);
        return;
    }
    // The rename is done: from here on the compacted file is the box.
    if (const int e = m_files->syncDirectory(m_names.directory); e != 0)
        qWarning().noquote()
            << QStringLiteral("Cannot sync %1: %2").arg(m_names.directory, errorText(e));
    int fd = -1;
    if (const int e = m_files->open(m_names.boxFile, FileAccess::OpenMode::ReadWrite, fd); e != 0) {
        m_broken = QStringLiteral("Cannot reopen %1 after compaction: %2")
                       .arg(m_names.boxFile, errorText(e));
        qWarning().noquote() << m_broken;
        return;
    }
    m_files->close(m_state.fd);
    m_state.fd = fd;
    m_state.end = length;
    for (const auto& [span, offset] : moves)
        span->offset = offset;
    m_state.obsolete = 0;
    m_obsolete = 0;
}

} // namespace box
