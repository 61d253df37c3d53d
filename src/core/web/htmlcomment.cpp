/*
 * Finds where an HTML comment ends, following the tokenizer's early closes and both closing forms.
 */
#include "htmlcomment.h"

namespace qm::web {

qsizetype skipHtmlComment(QStringView html, qsizetype at)
{
    // `at` must start "<!--", since sliced needs at + 4 to be within range.
    const QStringView rest = html.sliced(at + 4);
    if (rest.startsWith(u">"))
        return at + 5;
    if (rest.startsWith(u"->"))
        return at + 6;
    // Moving on by one dash at a time finds "-->" inside "--->".
    for (qsizetype dash = html.indexOf(u"--", at + 4); dash >= 0;
         dash = html.indexOf(u"--", dash + 1)) {
        const QStringView after = html.sliced(dash + 2);
        if (after.startsWith(u">"))
            return dash + 3;
        if (after.startsWith(u"!>"))
            return dash + 4;
    }
    return html.size();
}

} // namespace qm::web
