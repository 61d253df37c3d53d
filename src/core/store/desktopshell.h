#pragma once

#include "shellport.h"

#include <QString>

namespace qm::store {

// The real shell: a program is started directly; files, folders and addresses go to the
// desktop's opener (xdg-open). A local target that does not exist is not handed on. The show
// mode and the owner window have no counterpart on this desktop and are ignored.
class DesktopShell : public ShellPort
{
public:
    explicit DesktopShell(QString opener = QStringLiteral("xdg-open"));

    int openWithShell(const QString &target, int showMode) override;
    void openDocument(std::optional<quintptr> ownerWindowId, const QString &target) override;

private:
    int open(const QString &target, const QString &workingFolder) const;

    QString m_opener;
};

} // namespace qm::store
