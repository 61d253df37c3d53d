/*
 * Keeps byte blocks in one append-only temporary file that is opened on the first write. write()
 * appends at m_end and returns the offset and size it used; read() checks that the slot lies
 * within what was written and reads it back with positioned I/O. clear() drops the file, which
 * QTemporaryFile removes, and sets the end back to zero. Failures carry the system's errno text.
 */
#include "pagespill.h"

#include <QDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace qm::site {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Writes all of the bytes at the offset, unbuffered, so that a failure shows at once.
bool writeAt(int handle, const QByteArray &bytes, qint64 offset)
{
    // A short write carries on from the first unwritten byte. EINTR retries, while an error or a
    // zero-byte write returns false with errno as the system left it.
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(handle, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool readAt(int handle, QByteArray &bytes, qint64 offset)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(handle, bytes.data() + done, size_t(bytes.size() - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            // A zero return means the file is shorter than the slot; errno is set so that
            // systemError() has a sentence to give.
            if (got == 0)
                errno = EIO; // the file ends before the slot does
            return false;
        }
        done += got;
    }
    return true;
}

} // namespace

PageSpill::PageSpill(const QString &folder) : m_folder(folder) {}

PageSpill::~PageSpill() = default;

SpillResult<qm::text::Done> PageSpill::openFile()
{
    // Once the file is open, every later write appends to that same file.
    if (m_file)
        return {};
    const QString folder = m_folder.isEmpty() ? QDir::tempPath() : m_folder;
    auto file = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QStringLiteral("quillomat-pages-XXXXXX")));
    if (!file->open()) {
        return qm::text::fail(SpillError::CannotCreate,
                              QStringLiteral("cannot make a temporary file in %1: %2")
                                  .arg(QDir::toNativeSeparators(folder), file->errorString()));
    }
    m_file = std::move(file);
    m_end = 0;
    return {};
}

SpillResult<PageSpill::Slot> PageSpill::write(const QByteArray &bytes)
{
    if (const auto opened = openFile(); !opened)
        return opened.failure();
    if (!writeAt(m_file->handle(), bytes, m_end)) {
        return qm::text::fail(
            SpillError::CannotWrite,
            QStringLiteral("cannot write to the temporary file %1: %2")
                .arg(QDir::toNativeSeparators(m_file->fileName()), systemError()));
    }
    // The slot is taken before m_end moves, so its offset is where these bytes begin: writes of
    // 100 and then 40 bytes give slots (0,100) and (100,40), leaving m_end at 140.
    const Slot slot{m_end, qint32(bytes.size())};
    m_end += bytes.size();
    return slot;
}

SpillResult<QByteArray> PageSpill::read(Slot slot)
{
    // Nothing is read without a file, for a slot never handed out, or for one that reaches past
    // the written end.
    if (!m_file || !slot.isValid() || slot.size < 0 || slot.offset + slot.size > m_end)
        return qm::text::fail(SpillError::NoSuchSlot,
                              QStringLiteral("no such place in the temporary file"));
    // readAt fills every byte or fails, so the buffer needs no zeroing.
    QByteArray bytes(slot.size, Qt::Uninitialized);
    if (!readAt(m_file->handle(), bytes, slot.offset)) {
        return qm::text::fail(
            SpillError::CannotRead,
            QStringLiteral("cannot read the temporary file %1: %2")
                .arg(QDir::toNativeSeparators(m_file->fileName()), systemError()));
    }
    return bytes;
}

void PageSpill::clear()
{
    m_file.reset();
    m_end = 0;
}

} // namespace qm::site
