#pragma once

#include <QString>

namespace qm::cli {

// The commands that need the browser engine live in a helper program beside quillomat-cli, so
// that every other command starts without loading the engine's libraries (tens of megabytes).

// Where the helper is: the installed one under the private program folder, else the one beside
// this program (the build folder). Empty when neither is there. Needs the application object.
QString browserHelperPath();

// Replaces this process with the helper, handing it the command line as it stands, so the
// command runs with the same process, output and exit code. Returns only when the helper
// cannot be started, with the exit code to end with after saying why.
int execBrowserHelper(char *argv[]);

} // namespace qm::cli
