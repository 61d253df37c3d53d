/*
 * Passes text from pages to the shell only when it parses strictly as an http or https address
 * with a host, or as a mailto address with a path.
 */
#include "webtarget.h"

#include "shellport.h"

#include <QUrl>

namespace qm::store {

bool isSafeWebTarget(const QString &text)
{
    // The text is trimmed here and again when opening, so the text that was checked is the text
    // that is opened.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mailto address has no host, so its path must be non-empty instead.
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

int openWebTarget(ShellPort &shell, const QString &text, int showMode)
{
    if (!isSafeWebTarget(text))
        return kShellAccessDenied;
    return shell.openWithShell(text.trimmed(), showMode);
}

} // namespace qm::store
