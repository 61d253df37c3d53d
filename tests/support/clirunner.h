#pragma once

#include <QProcess>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

namespace qm::testing {

// What one run of the command line program gave.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built quillomat-cli (its path comes from the test's QUILLOMAT_CLI definition) and
// waits for it through the event loop, so loopback servers in the test keep answering.
inline CliRun runCli(const QStringList &arguments, int timeoutMs = 120000)
{
    QProcess process;
    process.setProgram(QStringLiteral(QUILLOMAT_CLI));
    process.setArguments(arguments);
    QSignalSpy finished(&process, &QProcess::finished);
    process.start();
    if (!finished.wait(timeoutMs))
        qFatal("quillomat-cli %s never finished", qPrintable(arguments.join(u' ')));
    if (process.exitStatus() != QProcess::NormalExit)
        qFatal("quillomat-cli crashed");
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace qm::testing
