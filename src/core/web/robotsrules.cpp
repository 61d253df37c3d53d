/*
 * Turns a robots.txt text into the rules for one crawler, and answers whether a path may be
 * fetched under them. parse drops a byte-order mark and caps the text, readGroups splits it into
 * groups of agent lines followed by Allow, Disallow and Crawl-delay lines, and the groups that
 * match are merged into one set of rules. Patterns and request paths both pass through
 * canonicalRobotsPath, so they compare byte for byte, and allowsPath keeps the verdict of the
 * longest pattern that patternMatches accepts. robotsRulesFor turns a fetch's outcome into parsed,
 * allow-all or disallow-all rules.
 */
#include "robotsrules.h"

#include <QStringView>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace qm::web {

namespace {

// A robots.txt longer than this is read up to here; the standard asks for at least 500 KiB.
constexpr qsizetype kLongestText = 512 * 1024;

struct Group
{
    QStringList agents;
    QList<RobotsRules::Rule> rules;
    std::optional<double> crawlDelay;
};

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void appendEscaped(QByteArray &out, unsigned char octet)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += '%';
    out += kDigits[octet >> 4];
    out += kDigits[octet & 0xF];
}

// Whether `pattern` matches the start of `path` (all of it when the pattern ends with "$").
// The set of path positions reachable so far is carried along the pattern.
bool patternMatches(const QByteArray &pattern, const QByteArray &path)
{
    const qsizetype length = path.size();
    // Positions stay in ascending order, so front() is the smallest and back() the largest. For
    // pattern "/a*c$" on "/abc": {0}, then {1}, then {2}; the "*" gives {2,3,4}; the "c" gives
    // {4}; and the final "$" holds, as 4 is the length.
    std::vector<qsizetype> positions{0};
    std::vector<qsizetype> next;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char c = pattern.at(i);
        // No position ever passes the length, so checking the largest is enough; a "$" anywhere
        // else is compared as a literal character.
        if (c == '$' && i == pattern.size() - 1)
            return positions.back() == length;
        if (c == '*') {
            const qsizetype from = positions.front();
            positions.clear();
            for (qsizetype p = from; p <= length; ++p)
                positions.push_back(p);
            continue;
        }
        next.clear();
        for (const qsizetype p : positions) {
            if (p < length && path.at(p) == c)
                next.push_back(p + 1);
        }
        if (next.empty())
            return false;
        positions.swap(next);
    }
    // The pattern is used up while positions remain, so it matches a prefix and the rest of the
    // path does not matter.
    return true;
}

bool agentNames(const QString &agentLine, const QString &productToken)
{
    const QString line = agentLine.trimmed();
    // An empty token names no group; "Quillomat/2.0" on an agent line names the token "Quillomat"
    // in any letter case.
    return !productToken.isEmpty() &&
           productTokenOf(line).compare(productToken, Qt::CaseInsensitive) == 0;
}

bool agentIsAnyone(const QString &agentLine)
{
    return agentLine.trimmed().startsWith(u'*');
}

// Splits a line into its field name (lower case) and value, comments and blanks removed.
bool splitLine(QStringView line, QString *key, QString *value)
{
    // The comment is cut first, so a colon inside it does not split the line; the key is lowered
    // so "DISALLOW" and "Disallow" read the same.
    const qsizetype hash = line.indexOf(u'#');
    if (hash >= 0)
        line = line.left(hash);
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return false;
    *key = line.left(colon).trimmed().toString().toLower();
    *value = line.mid(colon + 1).trimmed().toString();
    return true;
}

QList<Group> readGroups(QStringView text)
{
    QList<Group> groups;
    bool groupHasLines = false; // a user-agent line after rules opens a new group
    qsizetype start = 0;
    // Using "<=" reads a last line that has no line break; an empty final line splits into
    // nothing.
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        QString key;
        QString value;
        if (splitLine(text.mid(start, end - start), &key, &value)) {
            if (key == u"user-agent") {
                // Consecutive user-agent lines share one group: "User-agent: a", "User-agent: b",
                // "Disallow: /x" gives one group for a and b.
                if (groups.isEmpty() || groupHasLines)
                    groups.append(Group());
                groupHasLines = false;
                groups.last().agents.append(value);
            } else if (!groups.isEmpty() && (key == u"allow" || key == u"disallow")) {
                groupHasLines = true;
                // An empty Disallow adds no rule, so it restricts nothing.
                if (!value.isEmpty()) {
                    groups.last().rules.append(
                        {key == u"allow", canonicalRobotsPath(value.toUtf8(), true)});
                }
            } else if (!groups.isEmpty() && key == u"crawl-delay") {
                groupHasLines = true;
                bool ok = false;
                const double seconds = value.toDouble(&ok);
                // A negative or unreadable delay is ignored; a later valid one in the same group
                // replaces the earlier one.
                if (ok && seconds >= 0)
                    groups.last().crawlDelay = seconds;
            }
        }
        // "\r\n" ends one line, not two; an empty line between them is harmless anyway.
        start = (end < text.size() && text.at(end) == u'\r' && end + 1 < text.size() &&
                 text.at(end + 1) == u'\n')
                    ? end + 2
                    : end + 1;
    }
    return groups;
}

} // namespace

RobotsRules RobotsRules::disallowAll()
{
    RobotsRules rules;
    // This one rule matches every path that begins with "/", but allowsPath still lets
    // "/robots.txt" through.
    rules.m_rules.append({false, QByteArrayLiteral("/")});
    return rules;
}

RobotsRules RobotsRules::parse(const QString &text, const QString &productToken)
{
    QStringView view(text);
    // The mark would otherwise become part of the first key and hide its first line.
    if (view.startsWith(QChar(0xFEFF)))
        view = view.mid(1);
    if (view.size() > kLongestText)
        view = view.left(kLongestText);
    const QList<Group> groups = readGroups(view);

    // Every matching group is merged, keeping the largest Crawl-delay. A group whose agent matches
    // but which has no rules still counts, so it overrides the "*" groups.
    const auto choose = [&](auto &&matches) {
        RobotsRules chosen;
        bool any = false;
        for (const Group &group : groups) {
            if (!std::any_of(group.agents.cbegin(), group.agents.cend(), matches))
                continue;
            any = true;
            chosen.m_rules += group.rules;
            if (group.crawlDelay)
                chosen.m_crawlDelay = std::max(chosen.m_crawlDelay.value_or(0), *group.crawlDelay);
        }
        return any ? std::optional<RobotsRules>(chosen) : std::nullopt;
    };
    if (auto named = choose([&](const QString &agent) { return agentNames(agent, productToken); }))
        return *named;
    if (auto anyone = choose(agentIsAnyone))
        return *anyone;
    return allowAll();
}

bool RobotsRules::allows(const QUrl &url) const
{
    QString pathAndQuery = url.path(QUrl::FullyEncoded);
    if (pathAndQuery.isEmpty())
        pathAndQuery = QStringLiteral("/");
    if (url.hasQuery())
        pathAndQuery += u'?' + url.query(QUrl::FullyEncoded);
    return allowsPath(pathAndQuery);
}

bool RobotsRules::allowsPath(const QString &pathAndQuery) const
{
    const QByteArray path = canonicalRobotsPath(pathAndQuery.toUtf8(), false);
    if (path == "/robots.txt")
        return true;
    qsizetype longest = -1;
    bool allowed = true;
    for (const Rule &rule : m_rules) {
        const qsizetype length = rule.pattern.size();
        // Only a longer pattern, or an Allow as long as the best so far, can change the verdict.
        const bool couldDecide = length > longest || (length == longest && rule.allow);
        if (!couldDecide || !patternMatches(rule.pattern, path))
            continue;
        longest = length;
        allowed = rule.allow;
    }
    return allowed;
}

RobotsRules robotsRulesFor(const FetchResult &result, const QString &productToken)
{
    if (!result.ok())
        return isRedirectFailure(result.errorNumber) ? RobotsRules::allowAll()
                                                     : RobotsRules::disallowAll();
    // 5xx is tested before the 300 test, so only statuses 300 to 499 fall through to allow-all.
    if (result.httpStatus >= 500)
        return RobotsRules::disallowAll();
    if (result.httpStatus >= 300)
        return RobotsRules::allowAll();
    return RobotsRules::parse(result.text, productToken);
}

QString productTokenOf(const QString &userAgent)
{
    const QString trimmed = userAgent.trimmed();
    qsizetype end = 0;
    // Digits end the token too: "Bot2/1.0" gives "Bot".
    while (end < trimmed.size()) {
        const QChar c = trimmed.at(end);
        const bool tokenCharacter =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'-';
        if (!tokenCharacter)
            break;
        ++end;
    }
    return trimmed.left(end);
}

QByteArray canonicalRobotsPath(const QByteArray &utf8, bool isPattern)
{
    QByteArray out;
    out.reserve(utf8.size() + 8);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const auto octet = static_cast<unsigned char>(utf8.at(i));
        const char c = utf8.at(i);
        if (c == '%') {
            // Both hex digits must be present and valid: "%4" or "%zz" turns the "%" into "%25",
            // and the characters after it are read on their own.
            const int high = i + 2 < utf8.size() ? hexValue(utf8.at(i + 1)) : -1;
            const int low = high >= 0 ? hexValue(utf8.at(i + 2)) : -1;
            if (low < 0) {
                appendEscaped(out, '%'); // a lone "%" stands for itself
                continue;
            }
            // "%7e" becomes "~", while "%2f" stays escaped as "%2F".
            const char decoded = char(high * 16 + low);
            if (isUnreserved(decoded))
                out += decoded;
            else
                appendEscaped(out, static_cast<unsigned char>(decoded));
            i += 2;
        } else if (octet >= 0x80 || octet <= 0x20 || octet == 0x7F) {
            appendEscaped(out, octet);
        } else if (!isPattern && (c == '*' || c == '$')) {
            appendEscaped(out, octet);
        } else if (isPattern && c == '$' && i != utf8.size() - 1) {
            appendEscaped(out, octet); // only a final "$" anchors
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace qm::web
