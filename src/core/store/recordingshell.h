#pragma once

#include "shellport.h"

#include <QList>
#include <QString>

namespace qm::store {

// A shell that opens nothing and records every request, for tests.
class RecordingShell : public ShellPort
{
public:
    struct Request
    {
        enum class Kind
        {
            OpenWithShell,
            OpenDocument,
        };
        Kind kind = Kind::OpenWithShell;
        QString target;
        int showMode = 0;                      // OpenWithShell only
        std::optional<quintptr> ownerWindowId; // OpenDocument only
        bool operator==(const Request &) const = default;
    };

    int openWithShell(const QString &target, int showMode) override;
    void openDocument(std::optional<quintptr> ownerWindowId, const QString &target) override;

    // The code openWithShell answers (default: success).
    void setResultCode(int code) { m_resultCode = code; }
    const QList<Request> &requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

private:
    QList<Request> m_requests;
    int m_resultCode = kShellSuccess;
};

} // namespace qm::store
