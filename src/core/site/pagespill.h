#pragma once

#include "text/result.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QTemporaryFile;

namespace qm::site {

// Why a spill could not keep or give back bytes.
enum class SpillError
{
    CannotCreate, // the temporary file could not be made in its folder
    CannotWrite,  // the file would not take the bytes (the disk is full, a size limit)
    CannotRead,   // the file would not give them back whole
    NoSuchSlot,   // the place asked for is not in the file (or the file is gone)
};

template <typename T> using SpillResult = qm::text::Result<T, SpillError>;

// Bytes a large crawl has no use for until later, kept in a temporary file instead of memory:
// each write appends and gives back the place to read it from. The file is made on the first
// write and removed with the spill (or by clear()).
class PageSpill
{
public:
    // Where the bytes are in the file.
    struct Slot
    {
        qint64 offset = -1;
        qint32 size = 0;

        bool isValid() const { return offset >= 0; }
    };

    // The file goes in the given folder; by default the system's temporary folder.
    explicit PageSpill(const QString &folder = QString());
    ~PageSpill();
    PageSpill(const PageSpill &) = delete;
    PageSpill &operator=(const PageSpill &) = delete;

    // Where the bytes went, or why they could not be kept.
    SpillResult<Slot> write(const QByteArray &bytes);
    // The bytes at the slot, whole, or why they could not be read back.
    SpillResult<QByteArray> read(Slot slot);
    // Removes the file; the slots handed out so far are void.
    void clear();

    qint64 size() const { return m_end; }

private:
    SpillResult<qm::text::Done> openFile();

    QString m_folder;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_end = 0;
};

} // namespace qm::site
