/*
 * Turns text into an address record and writes records back as text. parseWhatwgUrl trims the
 * input into code points, then a Parser feeds them one at a time to step, which dispatches on
 * m_state. A handler may move m_p back so the next state reads the same code point again, or
 * forward to skip one. m_buffer gathers the scheme, authority, host, port and query text,
 * m_encoded gathers the current path segment, and m_url is filled in as the states pass. Hosts go
 * through url::parseHost and each component is percent-encoded through url::appendEncoded; the
 * first failure ends the parse with its name.
 */
#include "whatwgurl.h"

#include "urlhost.h"

#include <string_view>

namespace qm::web {

using url::EncodeSet;

namespace {

// Fed to step once m_p is past the last code point; char32_t(-1) lies above every code point, so
// it never equals real input.
constexpr char32_t kEof = char32_t(-1);

int defaultPort(std::string_view scheme)
{
    if (scheme == "http" || scheme == "ws")
        return 80;
    if (scheme == "https" || scheme == "wss")
        return 443;
    if (scheme == "ftp")
        return 21;
    return -1;
}

// The special schemes are those with a default port, plus file.
bool isSpecialScheme(std::string_view scheme)
{
    return defaultPort(scheme) >= 0 || scheme == "file";
}

bool isAlpha(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

char32_t lower(char32_t c)
{
    // ASCII only: adding 32 takes 'A' (0x41) to 'a' (0x61), and every other code point is returned
    // unchanged.
    return c >= U'A' && c <= U'Z' ? c + 32 : c;
}

// The input as code points: C0 controls and spaces trimmed at both ends, tabs and line
// breaks removed, a lone surrogate read as U+FFFD.
std::u32string preprocess(QStringView input)
{
    std::u32string out;
    out.reserve(std::size_t(input.size()));
    for (qsizetype i = 0; i < input.size(); ++i) {
        char32_t c = input.at(i).unicode();
        // A valid high and low pair becomes one code point and the index skips the low half, so
        // U+D83D U+DE00 gives U+1F600.
        if (QChar::isHighSurrogate(c) && i + 1 < input.size() && input.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), input.at(++i).unicode());
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        // Tabs and line breaks are dropped anywhere in the text, not only at the ends.
        if (c != U'\t' && c != U'\n' && c != U'\r')
            out += c;
    }
    // Trimming runs after that removal; every code point up to 0x20 counts, so "  a\tb \n" becomes
    // "ab".
    std::size_t first = 0;
    while (first < out.size() && out[first] <= 0x20)
        ++first;
    std::size_t last = out.size();
    while (last > first && out[last - 1] <= 0x20)
        --last;
    return out.substr(first, last - first);
}

// With normalized set only "x:" passes; otherwise "x|" passes too.
bool isWindowsDriveLetter(std::u32string_view text, bool normalized = false)
{
    return text.size() == 2 && isAlpha(text[0]) &&
           (text[1] == U':' || (!normalized && text[1] == U'|'));
}

// The drive letter must be followed by the end or by a separator, so "c:/x" passes and "c:x" does
// not.
bool startsWithWindowsDriveLetter(std::u32string_view text)
{
    if (text.size() < 2 || !isWindowsDriveLetter(text.substr(0, 2)))
        return false;
    if (text.size() == 2)
        return true;
    const char32_t c = text[2];
    return c == U'/' || c == U'\\' || c == U'?' || c == U'#';
}

// Works on a segment that is already encoded, where only ':' is accepted.
bool isNormalizedDriveSegment(const std::string &segment)
{
    return segment.size() == 2 && isAlpha(char32_t(segment[0])) && segment[1] == ':';
}

// Only text is folded; lowerCase must already be lower case.
bool equalsFolded(std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (char(lower(char32_t(text[i]))) != lowerCase[i])
            return false;
    }
    return true;
}

bool isSingleDot(std::string_view segment)
{
    // Percent-encoded dots count, so "%2E" is a single dot.
    return segment == "." || equalsFolded(segment, "%2e");
}

bool isDoubleDot(std::string_view segment)
{
    // Any mix of "." and "%2e" in either case counts, so "%2E%2e" is a double dot.
    return segment == ".." || equalsFolded(segment, ".%2e") || equalsFolded(segment, "%2e.") ||
           equalsFolded(segment, "%2e%2e");
}

// Narrows each code point to one char; the callers pass only scheme letters, digits, "+-." or a
// drive letter.
std::string ascii(std::u32string_view text)
{
    return std::string(text.begin(), text.end());
}

enum class State
{
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment
};

// The basic URL parser's state machine over one input.
class Parser
{
public:
    // base may be null; it is read only on routes that checked it, and it must outlive run.
    Parser(std::u32string input, const WhatwgUrl *base) : m_in(std::move(input)), m_base(base) {}

    // Each pass reads the code point at m_p, or kEof past the end, then advances. The loop ends
    // only after a step that leaves m_p at or past the end. A state that steps back on kEof
    // therefore makes the next state see kEof too.
    UrlParse run()
    {
        for (;; ++m_p) {
            const char32_t c = m_p < std::ptrdiff_t(m_in.size()) ? m_in[std::size_t(m_p)] : kEof;
            if (!step(c))
                return {std::nullopt, QString::fromLatin1(m_failure)};
            if (m_p >= std::ptrdiff_t(m_in.size()))
                return {m_url, {}};
        }
    }

private:
    bool special() const { return isSpecialScheme(m_url.scheme); }
    // The code points after the current one; empty at the end.
    std::u32string_view rest() const
    {
        const std::size_t from = std::size_t(m_p + 1);
        return from <= m_in.size() ? std::u32string_view(m_in).substr(from) : std::u32string_view();
    }
    // The code points from the current one on, as used for the drive-letter checks.
    std::u32string_view fromHere() const
    {
        const std::size_t from = std::size_t(m_p);
        return from <= m_in.size() ? std::u32string_view(m_in).substr(from) : std::u32string_view();
    }
    bool fail(const char *why)
    {
        m_failure = why;
        return false;
    }
    void shortenPath()
    {
        if (m_url.scheme == "file" && m_url.path.size() == 1 &&
            isNormalizedDriveSegment(m_url.path.front()))
            return;
        if (!m_url.path.empty())
            m_url.path.pop_back();
    }
    void copyAuthority(const WhatwgUrl &from)
    {
        m_url.username = from.username;
        m_url.password = from.password;
        m_url.host = from.host;
        m_url.port = from.port;
    }
    // The query becomes present and empty, so a lone "?" is still written by href. The '?' itself
    // is consumed.
    void startQuery()
    {
        m_url.query = std::string();
        m_state = State::Query;
    }
    void startFragment()
    {
        m_url.fragment = std::string();
        m_state = State::Fragment;
    }

    bool step(char32_t c);
    bool schemeState(char32_t c);
    bool noSchemeState(char32_t c);
    void relativeState(char32_t c);
    bool authorityState(char32_t c);
    bool hostState(char32_t c);
    bool portState(char32_t c);
    void fileState(char32_t c);
    bool fileHostState(char32_t c);
    void pathState(char32_t c);
    void queryState(char32_t c);

    std::u32string m_in;
    const WhatwgUrl *m_base;
    WhatwgUrl m_url;
    State m_state = State::SchemeStart;
    std::ptrdiff_t m_p = 0;
    std::u32string m_buffer;
    std::string m_encoded; // the buffer of path segments, already percent-encoded
    bool m_atSignSeen = false;
    bool m_insideBrackets = false;
    bool m_passwordTokenSeen = false;
    const char *m_failure = "";
};

bool Parser::step(char32_t c)
{
    switch (m_state) {
    // A first code point that is not a letter means there is no scheme; stepping back lets
    // NoScheme read that code point.
    case State::SchemeStart:
        if (isAlpha(c)) {
            m_buffer += lower(c);
            m_state = State::Scheme;
        } else {
            m_state = State::NoScheme;
            --m_p;
        }
        return true;
    case State::Scheme:
        return schemeState(c);
    case State::NoScheme:
        return noSchemeState(c);
    case State::SpecialRelativeOrAuthority:
        // Seen only when the scheme matches the base's. With "//", both slashes are skipped: ++m_p
        // here plus the loop's increment. Otherwise the input is relative to the base.
        if (c == U'/' && !rest().empty() && rest().front() == U'/') {
            m_state = State::SpecialAuthorityIgnoreSlashes;
            ++m_p;
        } else {
            m_state = State::Relative;
            --m_p;
        }
        return true;
    case State::PathOrAuthority:
        // Entered with the first slash already skipped; a second slash starts the authority, and
        // anything else is reread as the path.
        if (c == U'/') {
            m_state = State::Authority;
        } else {
            m_state = State::Path;
            --m_p;
        }
        return true;
    case State::Relative:
        relativeState(c);
        return true;
    case State::RelativeSlash:
        // For special schemes a backslash counts as a slash.
        if (special() && (c == U'/' || c == U'\\')) {
            m_state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == U'/') {
            m_state = State::Authority;
        } else {
            // A path such as "/x" keeps the base's authority but replaces its path.
            copyAuthority(*m_base);
            m_state = State::Path;
            --m_p;
        }
        return true;
    case State::SpecialAuthoritySlashes:
        // Missing slashes are tolerated, so "http:example.com" still reads an authority.
        m_state = State::SpecialAuthorityIgnoreSlashes;
        if (c == U'/' && !rest().empty() && rest().front() == U'/')
            ++m_p;
        else
            --m_p;
        return true;
    case State::SpecialAuthorityIgnoreSlashes:
        // Any number of slashes and backslashes is skipped, as in "http:\\\\host".
        if (c != U'/' && c != U'\\') {
            m_state = State::Authority;
            --m_p;
        }
        return true;
    case State::Authority:
        return authorityState(c);
    case State::Host:
        return hostState(c);
    case State::Port:
        return portState(c);
    case State::File:
        fileState(c);
        return true;
    case State::FileSlash:
        if (c == U'/' || c == U'\\') {
            m_state = State::FileHost;
        } else {
            // "file:/x" against a file base keeps the base's host, and its drive segment unless
            // the input brings its own drive letter.
            if (m_base && m_base->scheme == "file") {
                m_url.host = m_base->host;
                if (!startsWithWindowsDriveLetter(fromHere()) && !m_base->path.empty() &&
                    isNormalizedDriveSegment(m_base->path.front()))
                    m_url.path.push_back(m_base->path.front());
            }
            m_state = State::Path;
            --m_p;
        }
        return true;
    case State::FileHost:
        return fileHostState(c);
    case State::PathStart:
        // Special schemes always go on to Path. For others, kEof leaves the path empty.
        if (special()) {
            m_state = State::Path;
            if (c != U'/' && c != U'\\')
                --m_p;
        } else if (c == U'?') {
            startQuery();
        } else if (c == U'#') {
            startFragment();
        } else if (c != kEof) {
            m_state = State::Path;
            if (c != U'/')
                --m_p;
        }
        return true;
    case State::Path:
        pathState(c);
        return true;
    case State::OpaquePath:
        // An opaque path encodes only with the C0Control set.
        if (c == U'?')
            startQuery();
        else if (c == U'#')
            startFragment();
        else if (c != kEof)
            url::appendEncoded(*m_url.opaquePath, c, EncodeSet::C0Control);
        return true;
    case State::Query:
        queryState(c);
        return true;
    case State::Fragment:
        if (c != kEof)
            url::appendEncoded(*m_url.fragment, c, EncodeSet::Fragment);
        return true;
    }
    return true;
}

bool Parser::schemeState(char32_t c)
{
    // Scheme code points are lowered as they are collected.
    if (isAlpha(c) || isDigit(c) || c == U'+' || c == U'-' || c == U'.') {
        m_buffer += lower(c);
        return true;
    }
    // No scheme after all, as in "a/b". Parsing restarts from the first code point; m_p = -1
    // becomes 0 after the loop's increment.
    if (c != U':') {
        m_buffer.clear();
        m_state = State::NoScheme;
        m_p = -1;
        return true;
    }
    m_url.scheme = ascii(m_buffer);
    m_buffer.clear();
    if (m_url.scheme == "file") {
        m_state = State::File;
    } else if (special() && m_base && m_base->scheme == m_url.scheme) {
        m_state = State::SpecialRelativeOrAuthority;
    } else if (special()) {
        m_state = State::SpecialAuthoritySlashes;
    } else if (!rest().empty() && rest().front() == U'/') {
        m_state = State::PathOrAuthority;
        ++m_p;
    } else {
        m_url.opaquePath = std::string();
        m_state = State::OpaquePath;
    }
    return true;
}

bool Parser::noSchemeState(char32_t c)
{
    // This fails without a base, or when the base has an opaque path and the input is not a bare
    // fragment.
    if (!m_base || (m_base->opaquePath && c != U'#'))
        return fail("missing-scheme-non-relative-URL");
    // "#x" against "mailto:a" keeps the base's scheme, path and query and starts a new fragment.
    if (m_base->opaquePath) {
        m_url.scheme = m_base->scheme;
        m_url.opaquePath = m_base->opaquePath;
        m_url.query = m_base->query;
        startFragment();
    } else {
        m_state = m_base->scheme != "file" ? State::Relative : State::File;
        --m_p;
    }
    return true;
}

void Parser::relativeState(char32_t c)
{
    m_url.scheme = m_base->scheme;
    // A leading slash leaves out the base's authority and path.
    if (c == U'/' || (special() && c == U'\\')) {
        m_state = State::RelativeSlash;
        return;
    }
    copyAuthority(*m_base);
    m_url.path = m_base->path;
    m_url.query = m_base->query;
    // "?q" keeps the base's path and replaces its query; "#f" keeps both.
    if (c == U'?') {
        startQuery();
    } else if (c == U'#') {
        startFragment();
    } else if (c != kEof) {
        // Other text drops the query and the base's last segment, so "c" against path /a/b gives
        // /a/c. At kEof the result is the base without its fragment.
        m_url.query.reset();
        shortenPath();
        m_state = State::Path;
        --m_p;
    }
}

bool Parser::authorityState(char32_t c)
{
    if (c == U'@') {
        // A second '@' means the earlier one belonged to the userinfo, so "%40" is put in front of
        // the text between them.
        if (m_atSignSeen)
            m_buffer.insert(0, U"%40");
        m_atSignSeen = true;
        for (const char32_t codePoint : m_buffer) {
            // Only the first ':' separates username from password; later colons go into the
            // password.
            if (codePoint == U':' && !m_passwordTokenSeen) {
                m_passwordTokenSeen = true;
                continue;
            }
            url::appendEncoded(m_passwordTokenSeen ? m_url.password : m_url.username, codePoint,
                               EncodeSet::Userinfo);
        }
        m_buffer.clear();
    } else if (c == kEof || c == U'/' || c == U'?' || c == U'#' || (special() && c == U'\\')) {
        if (m_atSignSeen && m_buffer.empty())
            return fail("host-missing");
        // Rewinds by the buffered text plus the current code point. After the loop's increment the
        // Host state starts at the first buffered code point: just after the last '@', or at the
        // start of the authority.
        m_p -= std::ptrdiff_t(m_buffer.size()) + 1;
        m_buffer.clear();
        m_state = State::Host;
    } else {
        m_buffer += c;
    }
    return true;
}

bool Parser::hostState(char32_t c)
{
    const bool ends = c == kEof || c == U'/' || c == U'?' || c == U'#' || (special() && c == U'\\');
    // A colon outside brackets ends the host and leads to the port; inside [...] it belongs to an
    // IPv6 address.
    if (c == U':' && !m_insideBrackets) {
        if (m_buffer.empty())
            return fail("host-missing");
    } else if (ends) {
        // The terminator is read again by PathStart.
        --m_p;
        if (special() && m_buffer.empty())
            return fail("host-missing");
    } else {
        if (c == U'[')
            m_insideBrackets = true;
        if (c == U']')
            m_insideBrackets = false;
        m_buffer += c;
        return true;
    }
    url::HostResult host = url::parseHost(m_buffer, !special());
    if (!host.host)
        return fail(host.failure);
    m_url.host = std::move(host.host);
    m_buffer.clear();
    // A colon goes on to Port; a terminator goes on to PathStart.
    m_state = ends ? State::PathStart : State::Port;
    return true;
}

bool Parser::portState(char32_t c)
{
    if (isDigit(c)) {
        m_buffer += c;
        return true;
    }
    // Any other code point, such as a letter, makes the port invalid.
    if (!(c == kEof || c == U'/' || c == U'?' || c == U'#' || (special() && c == U'\\')))
        return fail("port-invalid");
    if (!m_buffer.empty()) {
        long port = 0;
        for (const char32_t digit : m_buffer) {
            // The range is checked after each digit, so "99999" fails on its fifth digit and port
            // stays small.
            port = port * 10 + long(digit - U'0');
            if (port > 65535)
                return fail("port-out-of-range");
        }
        if (port == defaultPort(m_url.scheme))
            m_url.port.reset();
        else
            m_url.port = int(port);
        m_buffer.clear();
    }
    m_state = State::PathStart;
    // The terminator is read again by PathStart.
    --m_p;
    return true;
}

void Parser::fileState(char32_t c)
{
    m_url.scheme = "file";
    // The host starts empty; the branches below may replace it with the base's host.
    m_url.host = std::string();
    if (c == U'/' || c == U'\\') {
        m_state = State::FileSlash;
        return;
    }
    // Without a file base, "file:x" reads x as the path.
    if (!m_base || m_base->scheme != "file") {
        m_state = State::Path;
        --m_p;
        return;
    }
    m_url.host = m_base->host;
    m_url.path = m_base->path;
    m_url.query = m_base->query;
    if (c == U'?') {
        startQuery();
    } else if (c == U'#') {
        startFragment();
    } else if (c != kEof) {
        m_url.query.reset();
        // A drive letter, as in "c:/x", replaces the base's path entirely; other text drops the
        // base's last segment.
        if (!startsWithWindowsDriveLetter(fromHere()))
            shortenPath();
        else
            m_url.path.clear();
        m_state = State::Path;
        --m_p;
    }
}

bool Parser::fileHostState(char32_t c)
{
    // A backslash ends the host as well, since file is a special scheme.
    if (!(c == kEof || c == U'/' || c == U'\\' || c == U'?' || c == U'#')) {
        m_buffer += c;
        return true;
    }
    --m_p;
    if (isWindowsDriveLetter(m_buffer)) {
        // The drive letter is the path's first segment, not a host.
        m_encoded = ascii(m_buffer);
        m_buffer.clear();
        m_state = State::Path;
        return true;
    }
    if (m_buffer.empty()) {
        m_url.host = std::string();
    } else {
        url::HostResult host = url::parseHost(m_buffer, false);
        if (!host.host)
            return fail(host.failure);
        // localhost is written as the empty host.
        m_url.host = *host.host == "localhost" ? std::string() : *host.host;
        m_buffer.clear();
    }
    m_state = State::PathStart;
    return true;
}

void Parser::pathState(char32_t c)
{
    const bool slash = c == U'/' || (special() && c == U'\\');
    // Code points are encoded as they arrive; the segment is judged only once it ends.
    if (!(c == kEof || slash || c == U'?' || c == U'#')) {
        url::appendEncoded(m_encoded, c, EncodeSet::Path);
        return;
    }
    // At the end of the path an empty segment is added, so "/a/b/.." gives [a, ""] and is written
    // as "/a/".
    if (isDoubleDot(m_encoded)) {
        shortenPath();
        if (!slash)
            m_url.path.emplace_back();
    } else if (isSingleDot(m_encoded)) {
        // "/a/." likewise gives "/a/"; a "." before a slash, as in "/a/./b", simply disappears.
        if (!slash)
            m_url.path.emplace_back();
    } else {
        // A drive letter as the first segment of a file address is normalized from "C|" to "C:".
        if (m_url.scheme == "file" && m_url.path.empty() && m_encoded.size() == 2 &&
            isAlpha(char32_t(m_encoded[0])) && (m_encoded[1] == ':' || m_encoded[1] == '|'))
            m_encoded[1] = ':';
        // Empty segments are kept, so "a//b" has an empty middle segment.
        m_url.path.push_back(m_encoded);
    }
    m_encoded.clear();
    if (c == U'?')
        startQuery();
    else if (c == U'#')
        startFragment();
}

void Parser::queryState(char32_t c)
{
    // Raw code points are gathered and encoded all at once when the query ends.
    if (c != U'#' && c != kEof) {
        m_buffer += c;
        return;
    }
    // Special schemes encode the query with the SpecialQuery set, all others with the Query set.
    const EncodeSet set = special() ? EncodeSet::SpecialQuery : EncodeSet::Query;
    for (const char32_t codePoint : m_buffer)
        url::appendEncoded(*m_url.query, codePoint, set);
    m_buffer.clear();
    if (c == U'#')
        startFragment();
}

} // namespace

bool WhatwgUrl::isSpecial() const
{
    return isSpecialScheme(scheme);
}

QString WhatwgUrl::href() const
{
    std::string out = scheme + ':';
    if (host) {
        out += "//";
        // Credentials are written only when one of them is non-empty; the ':' appears only with a
        // password.
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty())
                out += ':' + password;
            out += '@';
        }
        out += *host;
        if (port)
            out += ':' + std::to_string(*port);
    }
    if (opaquePath) {
        out += *opaquePath;
    } else {
        if (!host && path.size() > 1 && path.front().empty())
            out += "/.";
        for (const std::string &segment : path)
            out += '/' + segment;
    }
    if (query)
        out += '?' + *query;
    if (fragment)
        out += '#' + *fragment;
    return QString::fromLatin1(out);
}

UrlParse parseWhatwgUrl(QStringView input, const WhatwgUrl *base)
{
    return Parser(preprocess(input), base).run();
}

} // namespace qm::web
