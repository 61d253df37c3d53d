#include "characterreferences.h"

#include "namedreferencetable.h"

#include <algorithm>
#include <iterator>

namespace qm::web {

namespace {

constexpr qsizetype kLongestName = 32; // "CounterClockwiseContourIntegral;"

bool isAsciiAlphanumeric(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

void appendCodePoint(QString &out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out += QChar(char16_t(codePoint));
    } else {
        out += QChar(QChar::highSurrogate(codePoint));
        out += QChar(QChar::lowSurrogate(codePoint));
    }
}

// What the tokenizer puts in place of a number: U+FFFD for zero, surrogates and numbers
// past Unicode, the Windows-1252 character for 0x80-0x9F where that code page has one.
char32_t numericReplacement(char32_t value)
{
    static constexpr char16_t kWindows1252[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0xFFFD;
    if (value >= 0x80 && value <= 0x9F)
        return kWindows1252[value - 0x80];
    return value;
}

int digitValue(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads "#123;" or "#x1F;" after the "&" at `at`; returns where the reference ends, or -1.
qsizetype readNumeric(QStringView text, qsizetype at, QString &out)
{
    qsizetype pos = at + 2;
    const bool hex = pos < text.size() && (text.at(pos) == u'x' || text.at(pos) == u'X');
    if (hex)
        ++pos;
    const qsizetype digitsFrom = pos;
    char32_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text.at(pos), hex);
        if (digit < 0)
            break;
        if (value <= 0x10FFFF) // beyond it the value is out of range whatever follows
            value = value * (hex ? 16 : 10) + char32_t(digit);
    }
    if (pos == digitsFrom)
        return -1;
    if (pos < text.size() && text.at(pos) == u';')
        ++pos;
    appendCodePoint(out, numericReplacement(value));
    return pos;
}

const NamedReference *findName(QStringView name)
{
    const auto *begin = std::begin(kNamedReferenceTable);
    const auto *end = std::end(kNamedReferenceTable);
    const auto *found =
        std::lower_bound(begin, end, name, [](const NamedReference &entry, QStringView key) {
            return entry.name.compare(key) < 0; // UTF-16 order, as sorted
        });
    return found != end && found->name == name ? found : nullptr;
}

// Reads the longest named reference after the "&" at `at`; returns where it ends, or -1
// when no name matches or an attribute keeps it as it stands.
qsizetype readNamed(QStringView text, qsizetype at, ReferenceContext context, QString &out)
{
    qsizetype run = at + 1;
    while (run < text.size() && run - at <= kLongestName && isAsciiAlphanumeric(text.at(run)))
        ++run;
    if (run < text.size() && text.at(run) == u';')
        ++run;
    for (qsizetype end = run; end > at + 1; --end) {
        const NamedReference *entry = findName(text.sliced(at + 1, end - at - 1));
        if (!entry)
            continue;
        const bool withSemicolon = entry->name.endsWith(u';');
        if (!withSemicolon && context == ReferenceContext::Attribute && end < text.size() &&
            (text.at(end) == u'=' || isAsciiAlphanumeric(text.at(end))))
            return -1;
        appendCodePoint(out, entry->first);
        if (entry->second)
            appendCodePoint(out, entry->second);
        return end;
    }
    return -1;
}

} // namespace

QString decodeCharacterReferences(QStringView text, ReferenceContext context)
{
    qsizetype amp = text.indexOf(u'&');
    if (amp < 0)
        return text.toString();
    QString out;
    out.reserve(text.size());
    qsizetype done = 0;
    while (amp >= 0) {
        out += text.sliced(done, amp - done);
        const bool numeric = amp + 1 < text.size() && text.at(amp + 1) == u'#';
        const qsizetype end =
            numeric ? readNumeric(text, amp, out) : readNamed(text, amp, context, out);
        if (end < 0) {
            out += u'&';
            done = amp + 1;
        } else {
            done = end;
        }
        amp = text.indexOf(u'&', done);
    }
    out += text.sliced(done);
    return out;
}

} // namespace qm::web
