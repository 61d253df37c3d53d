#pragma once

#include <QByteArray>
#include <QString>

namespace qm::web {

// Turns a page body into text as browsers do. A byte order mark decides first, then the
// charset of the Content-Type header, then a meta charset in the first bytes of the page;
// without any, the body is read as UTF-8. UTF-8 (declared or not) with a few ill-formed
// bytes keeps them as U+FFFD; a body that is mostly not UTF-8 is read as Windows-1252.
QString decodePageBody(const QByteArray &body, const QByteArray &contentType);

// The charset parameter of a Content-Type value, lower case; empty when absent.
QByteArray charsetFromContentType(const QByteArray &contentType);

// The charset a page declares in a <meta charset> or http-equiv tag near its start.
QByteArray charsetFromMeta(const QByteArray &body);

QString decodeWindows1252(const QByteArray &bytes);

} // namespace qm::web
