/*
 * Refuses every main-frame navigation after the one expectNavigation allowed, since std::exchange
 * clears the permission on use; subframes always navigate.
 */
#include "silentpage.h"

namespace qm::browser {

SilentPage::SilentPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool SilentPage::acceptNavigationRequest(const QUrl &, NavigationType, bool isMainFrame)
{
    if (!isMainFrame)
        return true;
    return std::exchange(m_mayNavigate, false);
}

} // namespace qm::browser
