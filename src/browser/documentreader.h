#pragma once

#include "web/documentelements.h"

#include <functional>

class QWebEnginePage;

namespace qm::browser {

// Reads every element of the page's current document, in document order, and hands the
// snapshot to done. done is not called if the page goes away first.
void readDocumentElements(QWebEnginePage *page,
                          const std::function<void(const qm::web::DocumentElements &)> &done);

// Turns the script's answer (a list of [tag, class, value] lists) into elements.
qm::web::DocumentElements elementsFromScriptResult(const QVariant &result);

} // namespace qm::browser
