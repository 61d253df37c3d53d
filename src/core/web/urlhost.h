#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qm::web::url {

// The sets of code points an address component writes as %XX (UTF-8 bytes, upper-case hex).
enum class EncodeSet
{
    C0Control,
    Fragment,
    Query,
    SpecialQuery,
    Path,
    Userinfo
};

// Appends the code point to out, as it stands or percent-encoded when the set holds it.
void appendEncoded(std::string &out, char32_t codePoint, EncodeSet set);

// A host read from an address, or why it could not be read.
struct HostResult
{
    std::optional<std::string> host; // serialized: name, dotted IPv4, or [IPv6]
    const char *failure = "";        // the name of the failure when host is empty
};

// Reads the host part of an address; notSpecial takes the opaque host rules of schemes
// other than http, https, ws, wss, ftp and file.
HostResult parseHost(std::u32string_view input, bool notSpecial);

} // namespace qm::web::url
