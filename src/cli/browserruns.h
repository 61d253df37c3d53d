#pragma once

#include <QStringList>

namespace qm::cli {

// The commands that drive the browser engine. They run in the browser helper program
// (browsermain.cpp), never in quillomat-cli itself; each takes the arguments after the
// command name (the first is the command name) and returns the exit code.
int runElements(const QStringList &arguments);
int runHarvest(const QStringList &arguments);
int runSerp(const QStringList &arguments);

} // namespace qm::cli
