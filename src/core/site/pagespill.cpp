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

bool PageSpill::openFile()
{
    if (m_file)
        return true;
    const QString folder = m_folder.isEmpty() ? QDir::tempPath() : m_folder;
    auto file = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(QStringLiteral("quillomat-pages-XXXXXX")));
    if (!file->open()) {
        m_error = QStringLiteral("cannot make a temporary file in %1: %2")
                      .arg(QDir::toNativeSeparators(folder), file->errorString());
        return false;
    }
    m_file = std::move(file);
    m_end = 0;
    return true;
}

std::optional<PageSpill::Slot> PageSpill::write(const QByteArray &bytes)
{
    if (!openFile())
        return std::nullopt;
    if (!writeAt(m_file->handle(), bytes, m_end)) {
        m_error = QStringLiteral("cannot write to the temporary file %1: %2")
                      .arg(QDir::toNativeSeparators(m_file->fileName()), systemError());
        return std::nullopt;
    }
    const Slot slot{m_end, qint32(bytes.size())};
    m_end += bytes.size();
    return slot;
}

std::optional<QByteArray> PageSpill::read(Slot slot)
{
    if (!m_file || !slot.isValid() || slot.size < 0 || slot.offset + slot.size > m_end) {
        m_error = QStringLiteral("no such place in the temporary file");
        return std::nullopt;
    }
    QByteArray bytes(slot.size, Qt::Uninitialized);
    if (!readAt(m_file->handle(), bytes, slot.offset)) {
        m_error = QStringLiteral("cannot read the temporary file %1: %2")
                      .arg(QDir::toNativeSeparators(m_file->fileName()), systemError());
        return std::nullopt;
    }
    return bytes;
}

void PageSpill::clear()
{
    m_file.reset();
    m_end = 0;
}

} // namespace qm::site
