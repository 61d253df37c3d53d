#pragma once

#include <QByteArray>
#include <QString>

namespace qm::web {

// Turns a page body into text. The charset comes from the Content-Type header, else a
// byte order mark, else a meta charset in the first bytes of the page; without any, the
// body is read as UTF-8, falling back to Windows-1252 when it is not valid UTF-8.
QString decodePageBody(const QByteArray &body, const QByteArray &contentType);

// The charset parameter of a Content-Type value, lower case; empty when absent.
QByteArray charsetFromContentType(const QByteArray &contentType);

// The charset a page declares in a <meta charset> or http-equiv tag near its start.
QByteArray charsetFromMeta(const QByteArray &body);

QString decodeWindows1252(const QByteArray &bytes);

} // namespace qm::web
