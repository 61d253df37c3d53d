/*
 * Finds the browser helper program and replaces the current process with it, so that the browser
 * commands run there under the same command line.
 */
#include "browserhelper.h"

#include "command.h"
#include "output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace qm::cli {

QString browserHelperPath()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString name = QStringLiteral(QUILLOMAT_BROWSER_HELPER);
    // The installed location under QUILLOMAT_HELPER_FROM_BIN is tried first, then the program's
    // own folder; the first candidate that is executable wins.
    for (const QString &candidate :
         {programFolder.filePath(QStringLiteral(QUILLOMAT_HELPER_FROM_BIN "/") + name),
          programFolder.filePath(name)}) {
        if (QFileInfo(candidate).isExecutable())
            return QDir::cleanPath(candidate);
    }
    return {};
}

int execBrowserHelper(char *argv[])
{
    const QString path = browserHelperPath();
    if (path.isEmpty()) {
        printErrorLine(QStringLiteral("quillomat-cli: the browser engine's helper program %1 "
                                      "is not installed beside this program")
                           .arg(QStringLiteral(QUILLOMAT_BROWSER_HELPER)));
        return kExitFailure;
    }
    // argv is passed on unchanged, so the helper finds the command name at argv[1]; when execv
    // succeeds, it never returns.
    const QByteArray program = QFile::encodeName(path);
    ::execv(program.constData(), argv);
    // Reaching this line means execv failed, and errno still holds the reason.
    printErrorLine(QStringLiteral("quillomat-cli: cannot start %1: %2")
                       .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    return kExitFailure;
}

} // namespace qm::cli
