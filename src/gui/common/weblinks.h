#pragma once

#include "store/programinfo.h"

#include <QString>

namespace qm::gui {

// The maker's addresses. They are configuration of the product; these are placeholders
// under the reserved example domain until the maker's real ones are filled in. Lumbra's page
// is the sibling link's own (sibling::lumbraWebAddress()).
struct WebLinks
{
    static QString makerSite() { return store::makerWebAddress(); }
    static QString makerSiteText() { return QStringLiteral("www.vandrel.example"); }
    static QString supportAddress() { return QStringLiteral("support@vandrel.example"); }
    static QString supportMailTarget() { return QStringLiteral("mailto:") + supportAddress(); }
};

} // namespace qm::gui
