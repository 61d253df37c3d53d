#pragma once

#include <QString>

namespace qm::report {

// Text made safe inside an HTML element or a quoted attribute: & < > " ' as references, and
// control characters (which no page should show) dropped.
QString escapeHtml(const QString &text);

// An address as a link when it is an http or https address, else as plain text: a crawled
// site chooses the address, and a javascript: or data: link must never become clickable.
QString addressHtml(const QString &address);

} // namespace qm::report
