#pragma once

namespace qm::store {
class RegistryStore;
}

namespace qm::gui {

// Whether the site analysis reads links as a browser does, kept between starts in the
// registry store under the program's own key.
bool readStandardLinkSetting(const store::RegistryStore &registry);
void writeStandardLinkSetting(const store::RegistryStore &registry, bool standard);

} // namespace qm::gui
