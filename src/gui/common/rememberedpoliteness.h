#pragma once

#include "web/politenesssettings.h"

namespace qm::store {
class RegistryStore;
}

namespace qm::gui {

// The polite-fetching settings of the options dialog, which, unlike the dialog's other
// settings, are remembered between starts: values "RespectRobots", "UserAgent" and
// "RequestsPerSecond" under the program's own key of HKEY_CURRENT_USER.
web::PolitenessSettings defaultPoliteness();
// A value that is missing or unusable reads as its default.
web::PolitenessSettings loadPoliteness(const store::RegistryStore &registry);
// The program's own User-Agent is kept as an empty text, so that it follows the version.
void savePoliteness(const store::RegistryStore &registry, const web::PolitenessSettings &settings);

} // namespace qm::gui
