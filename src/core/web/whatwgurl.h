#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string>
#include <vector>

namespace qm::web {

// An address as browsers read it: the URL record of the WHATWG URL Standard, made by its
// basic parser, written back by its serializer.
struct WhatwgUrl
{
    std::string scheme; // lower case, without ":"
    std::string username;
    std::string password;
    std::optional<std::string> host;       // serialized; empty for file:/// and the like
    std::optional<int> port;               // none when absent or the scheme's default
    std::vector<std::string> path;         // the segments, percent-encoded
    std::optional<std::string> opaquePath; // for mailto:, javascript: and the like
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    bool isSpecial() const;
    // The serialized address (its "href").
    QString href() const;
};

// An address read from text, or the name of the rule it broke.
struct UrlParse
{
    std::optional<WhatwgUrl> url;
    QString failure;
};

// Reads input as an address, relative to base when one is given.
UrlParse parseWhatwgUrl(QStringView input, const WhatwgUrl *base = nullptr);

} // namespace qm::web
