/*
 * Parses and serializes the host part of a URL following the URL Standard's host parser, and
 * percent-encodes code points by encode set. parseHost chooses the path. A bracketed input goes to
 * parseIpv6 and serializeIpv6. A host of a non-special scheme is kept opaque, with forbidden code
 * points failing and the rest percent-encoded. Any other host is percent-decoded, mapped to ASCII,
 * checked for forbidden code points and, when its last label is numeric, parsed by parseIpv4. Each
 * failure is a result without a host that carries a short reason string.
 */
#include "urlhost.h"

#include <QString>
#include <QUrl>

#include <array>
#include <cstdint>
#include <vector>

namespace qm::web::url {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool inSet(char32_t c, EncodeSet set)
{
    // Controls, DEL and every non-ASCII code point are in every set, so only printable ASCII
    // depends on `set`.
    if (c < 0x20 || c > 0x7E)
        return true;
    switch (set) {
    case EncodeSet::C0Control:
        return false;
    case EncodeSet::Fragment:
        return c == U' ' || c == U'"' || c == U'<' || c == U'>' || c == U'`';
    case EncodeSet::Query:
        return c == U' ' || c == U'"' || c == U'#' || c == U'<' || c == U'>';
    case EncodeSet::SpecialQuery:
        // The sets nest: SpecialQuery and Path each add to Query, and Userinfo adds to Path.
        return inSet(c, EncodeSet::Query) || c == U'\'';
    case EncodeSet::Path:
        return inSet(c, EncodeSet::Query) || c == U'?' || c == U'^' || c == U'`' || c == U'{' ||
               c == U'}';
    case EncodeSet::Userinfo:
        // The range '[' to '^' covers '[', '\', ']' and '^'.
        return inSet(c, EncodeSet::Path) || c == U'/' || c == U':' || c == U';' || c == U'=' ||
               c == U'@' || (c >= U'[' && c <= U'^') || c == U'|';
    }
    return true;
}

// Encodes a code point as one to four UTF-8 bytes; U+00E9 gives 0xC3 0xA9.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Code points no host may contain, opaque or domain.
bool isForbiddenHost(char32_t c)
{
    switch (c) {
    case 0:
    case U'\t':
    case U'\n':
    case U'\r':
    case U' ':
    case U'#':
    case U'/':
    case U':':
    case U'<':
    case U'>':
    case U'?':
    case U'@':
    case U'[':
    case U'\\':
    case U']':
    case U'^':
    case U'|':
        return true;
    default:
        return false;
    }
}

// Beyond those, a domain also forbids every C0 control, '%' and DEL. It is checked after the ASCII
// mapping, so it sees only bytes.
bool isForbiddenDomain(char32_t c)
{
    return isForbiddenHost(c) || c < 0x20 || c == U'%' || c == 0x7F;
}

int hexValue(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a' + 10);
    if (c >= U'A' && c <= U'F')
        return int(c - U'A' + 10);
    return -1;
}

// A result without a host, carrying `why` as its reason.
HostResult failed(const char *why)
{
    return {std::nullopt, why};
}

// ---- IPv6 ----

std::string serializeIpv6(const std::array<uint16_t, 8> &pieces)
{
    // The first longest run of two or more zero pieces is written as "::".
    int compress = -1, bestLength = 1;
    // For pieces 1,0,0,2,0,0,0,3 the loop sees a run at 1 of length 2 and one at 4 of length 3, so
    // compress is 4 and the result is "[1:0:0:2::3]".
    for (int at = 0; at < 8;) {
        int end = at;
        while (end < 8 && pieces[end] == 0)
            ++end;
        if (end - at > bestLength) {
            bestLength = end - at;
            compress = at;
        }
        at = end == at ? at + 1 : end;
    }
    std::string out = "[";
    for (int at = 0; at < 8; ++at) {
        if (at == compress) {
            // A run at the start needs both colons; elsewhere the previous piece already wrote
            // one. Adding bestLength - 1 lets the loop's ++at land past the run, so 1 followed by
            // seven zeros gives "[1::]".
            out += at == 0 ? "::" : ":";
            at += bestLength - 1;
            continue;
        }
        char piece[8];
        // Pieces are written in lower-case hex without leading zeros; eight bytes hold four digits
        // and the terminator.
        std::snprintf(piece, sizeof piece, "%x", unsigned(pieces[at]));
        out += piece;
        if (at != 7)
            out += ':';
    }
    return out + "]";
}

HostResult parseIpv6(std::u32string_view input)
{
    std::array<uint16_t, 8> address{};
    int pieceIndex = 0, compress = -1;
    std::size_t p = 0;
    // Past the end, at() yields char32_t(-1), which matches no digit, ':' or '.', so the lookahead
    // needs no bounds checks.
    const auto at = [&](std::size_t i) {
        return i < input.size() ? input[i] : char32_t(-1);
    };
    // A leading ':' must be "::". Piece 0 stays zero and compress points at piece 1.
    if (at(p) == U':') {
        if (at(p + 1) != U':')
            return failed("IPv6-invalid-compression");
        p += 2;
        compress = ++pieceIndex;
    }
    while (p < input.size()) {
        if (pieceIndex == 8)
            return failed("IPv6-too-many-pieces");
        // A ':' at the start of a piece means the input had "::", because a piece's own trailing
        // ':' was already consumed. A second "::" fails.
        if (at(p) == U':') {
            if (compress >= 0)
                return failed("IPv6-multiple-compression");
            ++p;
            compress = ++pieceIndex;
            continue;
        }
        unsigned value = 0;
        int length = 0;
        // Up to four hex digits make one 16-bit piece. A fifth digit is left over and fails below
        // as an invalid code point.
        while (length < 4 && hexValue(at(p)) >= 0) {
            value = value * 16 + unsigned(hexValue(at(p)));
            ++p;
            ++length;
        }
        // Digits followed by '.' start an embedded IPv4 address. The digits are re-read as
        // decimal, and the address needs two free pieces, so pieceIndex may be at most 6.
        if (at(p) == U'.') {
            if (length == 0)
                return failed("IPv4-in-IPv6-invalid-code-point");
            p -= std::size_t(length);
            if (pieceIndex > 6)
                return failed("IPv4-in-IPv6-too-many-pieces");
            int numbersSeen = 0;
            while (p < input.size()) {
                int piece = -1;
                if (numbersSeen > 0) {
                    if (at(p) == U'.' && numbersSeen < 4)
                        ++p;
                    else
                        return failed("IPv4-in-IPv6-invalid-code-point");
                }
                if (!(at(p) >= U'0' && at(p) <= U'9'))
                    return failed("IPv4-in-IPv6-invalid-code-point");
                // Each decimal part may have no leading zero (a digit after an initial 0 fails)
                // and stays at most 255.
                while (at(p) >= U'0' && at(p) <= U'9') {
                    const int number = int(at(p) - U'0');
                    if (piece < 0)
                        piece = number;
                    else if (piece == 0)
                        return failed("IPv4-in-IPv6-invalid-code-point");
                    else
                        piece = piece * 10 + number;
                    if (piece > 255)
                        return failed("IPv4-in-IPv6-out-of-range-part");
                    ++p;
                }
                address[pieceIndex] = uint16_t(address[pieceIndex] * 0x100 + piece);
                ++numbersSeen;
                if (numbersSeen == 2 || numbersSeen == 4)
                    ++pieceIndex;
            }
            if (numbersSeen != 4)
                return failed("IPv4-in-IPv6-too-few-parts");
            // The inner loop ran to the end of the input, so nothing follows the IPv4 part.
            break;
        }
        // A piece ends at a ':' that must be followed by more input, or at the end of input; "1:"
        // fails.
        if (at(p) == U':') {
            ++p;
            if (p >= input.size())
                return failed("IPv6-invalid-code-point");
        } else if (p < input.size()) {
            return failed("IPv6-invalid-code-point");
        }
        address[pieceIndex++] = uint16_t(value);
    }
    // With "::", the pieces read after compress move to the end and the gap stays zero. "1::2"
    // stores 1 at piece 0 and 2 at piece 2 with compress 2, and the single swap moves 2 to piece
    // 7.
    if (compress >= 0) {
        int swaps = pieceIndex - compress;
        pieceIndex = 7;
        while (pieceIndex != 0 && swaps > 0) {
            std::swap(address[pieceIndex], address[compress + swaps - 1]);
            --pieceIndex;
            --swaps;
        }
    } else if (pieceIndex != 8) {
        // Without "::", all eight pieces must be present.
        return failed("IPv6-too-few-pieces");
    }
    return {serializeIpv6(address), ""};
}

// ---- IPv4 ----

// One part of an IPv4 address in decimal, 0x hex or 0 octal; nothing when it is no number.
// Values past 2^32 are held at 2^32 + 1: too large whatever they are.
std::optional<uint64_t> parseIpv4Number(std::string_view part)
{
    // An empty part, as between two dots, is no number.
    if (part.empty())
        return std::nullopt;
    int radix = 10;
    // A lone "0x" leaves nothing to read and counts as 0. "08" fails, as 8 is no octal digit.
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    uint64_t value = 0;
    for (const char c : part) {
        const int digit = hexValue(char32_t(c));
        if (digit < 0 || digit >= radix)
            return std::nullopt;
        // The clamp keeps value * radix from overflowing on long parts while still marking them as
        // out of range.
        value = std::min<uint64_t>(value * uint64_t(radix) + uint64_t(digit), (1ull << 32) + 1);
    }
    return value;
}

// Splits on every '.' and keeps empty parts, so there is always at least one part: "a..b." gives
// a, empty, b, empty.
std::vector<std::string_view> splitDots(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (std::size_t from = 0;;) {
        const std::size_t dot = text.find('.', from);
        parts.push_back(text.substr(from, dot == std::string_view::npos ? dot : dot - from));
        if (dot == std::string_view::npos)
            return parts;
        from = dot + 1;
    }
}

bool endsInNumber(std::string_view domain)
{
    std::vector<std::string_view> parts = splitDots(domain);
    // One trailing dot is dropped, so "example.0x7f." ends in the number "0x7f".
    if (parts.back().empty()) {
        if (parts.size() == 1)
            return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    // A label of decimal digits counts even when parseIpv4Number rejects it, as it does "08". Such
    // a host then fails in parseIpv4 instead of passing as a domain.
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos)
        return true;
    return parseIpv4Number(last).has_value();
}

HostResult parseIpv4(std::string_view domain)
{
    std::vector<std::string_view> parts = splitDots(domain);
    // One trailing dot is allowed. parts never becomes empty, since splitDots gives at least one.
    if (parts.back().empty() && parts.size() > 1)
        parts.pop_back();
    if (parts.size() > 4)
        return failed("IPv4-too-many-parts");
    std::vector<uint64_t> numbers;
    for (const std::string_view part : parts) {
        const auto number = parseIpv4Number(part);
        if (!number)
            return failed("IPv4-non-numeric-part");
        numbers.push_back(*number);
    }
    // Every part but the last is one byte, and the last fills the bytes left over. With n parts it
    // must be below 2^(8*(5-n)), which is 2^24 for two parts.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255)
            return failed("IPv4-out-of-range-part");
    }
    if (numbers.back() >= (1ull << (8 * (5 - numbers.size()))))
        return failed("IPv4-out-of-range-part");
    uint64_t ipv4 = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
        ipv4 += numbers[i] << (8 * (3 - i));
    char dotted[16];
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", unsigned(ipv4 >> 24) & 255,
                  unsigned(ipv4 >> 16) & 255, unsigned(ipv4 >> 8) & 255, unsigned(ipv4) & 255);
    return {std::string(dotted), ""};
}

// ---- domains ----

// The percent-decoded bytes read as UTF-8 (an ill-formed sequence reads U+FFFD).
QString percentDecoded(std::u32string_view input)
{
    std::string bytes;
    for (std::size_t i = 0; i < input.size(); ++i) {
        // Only a '%' followed by two hex digits decodes to a byte. Any other code point, a stray
        // '%' included, goes in as its UTF-8 bytes.
        if (input[i] == U'%' && i + 2 < input.size() && hexValue(input[i + 1]) >= 0 &&
            hexValue(input[i + 2]) >= 0) {
            bytes += char(hexValue(input[i + 1]) * 16 + hexValue(input[i + 2]));
            i += 2;
        } else {
            appendUtf8(bytes, input[i]);
        }
    }
    return QString::fromUtf8(bytes);
}

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

// The domain in its ASCII form: ASCII lower case when it is plain ASCII without a
// punycode label, else the IDNA mapping (non-transitional, no STD3 rules).
std::optional<std::string> domainToAscii(const QString &domain)
{
    // An ASCII domain with an "xn--" label, in any letter case, still goes through QUrl::toAce
    // instead of being lowered.
    bool plain = isAscii(domain);
    if (plain) {
        for (const QStringView label : QStringView(domain).split(u'.')) {
            if (label.startsWith(u"xn--", Qt::CaseInsensitive))
                plain = false;
        }
    }
    if (plain)
        return domain.toLower().toStdString();
    // An empty result from QUrl::toAce is taken as a failure to map.
    const QByteArray ace = QUrl::toAce(domain, QUrl::IgnoreIDNWhitelist);
    if (ace.isEmpty())
        return std::nullopt;
    return ace.toStdString();
}

} // namespace

void appendEncoded(std::string &out, char32_t codePoint, EncodeSet set)
{
    // Outside the set, a code point is printable ASCII, since inSet puts every other one in all
    // sets, so one char holds it.
    if (!inSet(codePoint, set)) {
        out += char(codePoint);
        return;
    }
    std::string bytes;
    appendUtf8(bytes, codePoint);
    // Each UTF-8 byte becomes '%' and two upper-case hex digits: U+00E9 gives "%C3%A9".
    for (const char byte : bytes) {
        out += '%';
        out += kHex[(unsigned char)byte >> 4];
        out += kHex[(unsigned char)byte & 15];
    }
}

HostResult parseHost(std::u32string_view input, bool notSpecial)
{
    // A '[' opens an IPv6 address that must end in ']'. The part between is parsed without the
    // brackets, and the serialized form puts them back.
    if (!input.empty() && input.front() == U'[') {
        if (input.back() != U']' || input.size() < 2)
            return failed("IPv6-unclosed");
        return parseIpv6(input.substr(1, input.size() - 2));
    }
    // A host of a non-special scheme stays opaque, with no decoding or lowering. Only forbidden
    // code points fail, and controls and non-ASCII are percent-encoded.
    if (notSpecial) {
        std::string opaque;
        for (const char32_t c : input) {
            if (isForbiddenHost(c))
                return failed("host-invalid-code-point");
            appendEncoded(opaque, c, EncodeSet::C0Control);
        }
        return {opaque, ""};
    }
    // Special hosts are percent-decoded before mapping, so "%41.com" is read as "A.com" and comes
    // out "a.com".
    const auto ascii = domainToAscii(percentDecoded(input));
    if (!ascii || ascii->empty())
        return failed("domain-to-ASCII");
    // The forbidden check runs on the mapped form, so a decoded "%2F" (a '/') still fails.
    for (const char c : *ascii) {
        if (isForbiddenDomain(char32_t((unsigned char)c)))
            return failed("domain-invalid-code-point");
    }
    if (endsInNumber(*ascii))
        return parseIpv4(*ascii);
    return {*ascii, ""};
}

} // namespace qm::web::url
