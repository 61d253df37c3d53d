#pragma once

#include "pagefacts.h"

#include <QString>

namespace qm::audit {

// Everything an audit reads of an HTML page, in one pass of the tokenizer: title,
// description, robots, canonical, headings, words, language, alternates, refresh, images
// without alt, JSON-LD types, mixed content and the links with their anchors. Addresses are
// resolved against the page's first <base href>, else pageAddress, in their resource-key
// form. Texts are decoded, their whitespace runs made one space and trimmed.
// With texts, the texts a comparison of pages by place needs are read in the same pass.
HtmlFacts readHtmlFacts(const QString &html, const QString &pageAddress,
                        HtmlTexts *texts = nullptr);

} // namespace qm::audit
