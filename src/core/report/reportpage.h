#pragma once

#include <QString>

namespace qm::report {

// The start of every report page up to its <title>: the doctype, a Content-Security-Policy that
// forbids every script and outside resource, and the one style sheet the reports share.
QString reportPageHead();

} // namespace qm::report
