#pragma once

#include <QStringList>
#include <QStringView>

namespace qm::audit {

// Adds the @type values of one JSON-LD block (its top-level objects and the members of an
// @graph) to types, each once. A block that is not JSON adds nothing.
void addStructuredDataTypes(QStringView json, QStringList &types);

} // namespace qm::audit
