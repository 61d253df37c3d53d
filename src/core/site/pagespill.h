#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QTemporaryFile;

namespace qm::site {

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

    // Nothing when the file cannot be made or written; errorString() says why.
    std::optional<Slot> write(const QByteArray &bytes);
    // Nothing when the bytes cannot be read back whole; errorString() says why.
    std::optional<QByteArray> read(Slot slot);
    // Removes the file; the slots handed out so far are void.
    void clear();

    qint64 size() const { return m_end; }
    QString errorString() const { return m_error; }

private:
    bool openFile();

    QString m_folder;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_end = 0;
    QString m_error;
};

} // namespace qm::site
