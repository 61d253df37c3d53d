#pragma once

#include <QByteArray>

namespace qm::testing {

// The bytes as a gzip file holds them.
QByteArray gzipped(const QByteArray &bytes);

} // namespace qm::testing
