#pragma once

#include <QStringView>

namespace qm::web {

// Just past the comment that opens at `at` ("<!--") as the HTML tokenizer ends it: at "-->"
// or "--!>", and at once for "<!-->" and "<!--->"; the end of the text when it never closes.
qsizetype skipHtmlComment(QStringView html, qsizetype at);

} // namespace qm::web
