/*
 * A test double for the shell: each call appends a Request holding its arguments, and
 * openWithShell answers with the code last set by setResultCode.
 */
#include "recordingshell.h"

namespace qm::store {

int RecordingShell::openWithShell(const QString &target, int showMode)
{
    m_requests.append({Request::Kind::OpenWithShell, target, showMode, std::nullopt});
    return m_resultCode;
}

void RecordingShell::openDocument(std::optional<quintptr> ownerWindowId, const QString &target)
{
    m_requests.append({Request::Kind::OpenDocument, target, 0, ownerWindowId});
}

} // namespace qm::store
