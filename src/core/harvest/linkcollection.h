#pragma once

#include "web/documentelements.h"

#include <QString>
#include <QStringList>

namespace qm::harvest {

// Whether a chosen link makes the new link a duplicate: the chosen link without any
// "http://" or "https://" and trimmed occurs in the new link.
bool isDuplicateLink(const QString &link, const QStringList &chosen);

// Whether an exclusion word (trimmed, empty words passed over) occurs in the link; letter
// case counts.
bool isExcludedLink(const QString &link, const QStringList &excludeWords);

// The links a run visits: the targets of the "A" elements in document order that are not
// empty, not excluded and no duplicate of a link chosen before, trimmed, at most `maximum`.
QStringList collectLinks(const qm::web::DocumentElements &elements, const QStringList &excludeWords,
                         int maximum);

} // namespace qm::harvest
