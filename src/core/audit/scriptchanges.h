#pragma once

#include "pagefacts.h"

namespace qm::audit {

// What the scripts changed between a page as sent and the same page as the browser engine
// showed it: the links each has that the other has not, and the facts a search engine reads
// that differ.
ScriptChanges compareRendering(const HtmlFacts &sent, const HtmlFacts &shown);

} // namespace qm::audit
