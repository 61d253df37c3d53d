#pragma once

#include <QString>

#include <optional>

namespace qm::cli {

// The password for --auth USER: the environment variable QUILLOMAT_PASSWORD, else asked on
// the terminal without echo when standard input is one. Nothing when neither gives one.
std::optional<QString> authPassword(const QString &user);

} // namespace qm::cli
