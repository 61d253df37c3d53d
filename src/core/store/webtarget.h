#pragma once

#include <QString>

namespace qm::store {

class ShellPort;

// Only http, https and mailto targets taken from page text are handed to the desktop.
bool isSafeWebTarget(const QString &text);

// openWithShell for a target that came from page text; any other target is refused with
// kShellAccessDenied and nothing is opened.
int openWebTarget(ShellPort &shell, const QString &text, int showMode);

} // namespace qm::store
