/*
 * Reads the URLs out of a srcset attribute value. srcsetUrls skips separators, takes each URL up
 * to whitespace, hands the rest of the candidate to readDescriptors, and keeps the URL only when
 * validDescriptors accepts what came back. The two share one cursor, `at`, which readDescriptors
 * leaves just past the comma that closes the candidate.
 */
#include "srcset.h"

#include <QRegularExpression>

#include <algorithm>

namespace qm::web {

namespace {

bool isAsciiWhitespace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

bool isNonNegativeInteger(QStringView text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool isPositiveInteger(QStringView text)
{
    return isNonNegativeInteger(text) && text.toULongLong() > 0;
}

// A valid floating-point number that is not negative.
bool isNonNegativeNumber(QStringView text)
{
    static const QRegularExpression number(
        QStringLiteral("^-?(?:[0-9]+(?:\\.[0-9]+)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    // Forms such as "1.", "+1" or "1e" do not match. The pattern lets a leading '-' through, so
    // "-0" passes as not negative while "-1" fails the second test.
    return number.match(text).hasMatch() && text.toDouble() >= 0;
}

// Whether a candidate's descriptors are valid: at most one of width or density, a height
// only beside a width.
bool validDescriptors(const QList<QStringView> &descriptors)
{
    bool width = false;
    bool density = false;
    bool height = false;
    for (const QStringView descriptor : descriptors) {
        const QChar last = descriptor.back();
        const QStringView value = descriptor.chopped(1);
        // A descriptor's last character is its kind and the rest is its value: "2x" is a density
        // of 2, "100w" a width of 100. A second descriptor of a kind, or a density beside a width
        // or height, fails.
        if (last == u'w' && !width && !density && isPositiveInteger(value))
            width = true;
        else if (last == u'x' && !width && !density && !height && isNonNegativeNumber(value))
            density = true;
        else if (last == u'h' && !height && !density && isPositiveInteger(value))
            height = true;
        else
            return false;
    }
    // A height alone, as in "50h", is rejected; "100w 50h" passes.
    return !height || width;
}

// Reads the descriptors from `at` up to the comma that ends the candidate, which a comma
// inside parentheses does not; `at` is left past that comma.
QList<QStringView> readDescriptors(QStringView text, qsizetype &at)
{
    QList<QStringView> descriptors;
    while (at < text.size() && isAsciiWhitespace(text.at(at)))
        ++at;
    qsizetype start = -1;
    int parentheses = 0;
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // Inside parentheses every character, commas and spaces included, belongs to the current
        // descriptor until a ')'.
        if (parentheses > 0) {
            if (c == u')')
                --parentheses;
            continue;
        }
        if (isAsciiWhitespace(c) || c == u',') {
            if (start >= 0)
                descriptors.append(text.sliced(start, at - start));
            start = -1;
            // A comma outside parentheses ends both the descriptor and the candidate.
            if (c == u',') {
                ++at;
                return descriptors;
            }
            continue;
        }
        if (start < 0)
            start = at;
        if (c == u'(')
            ++parentheses;
    }
    if (start >= 0)
        descriptors.append(text.sliced(start));
    return descriptors;
}

} // namespace

QStringList srcsetUrls(QStringView srcset)
{
    QStringList urls;
    qsizetype at = 0;
    while (true) {
        // Whitespace and commas between candidates are skipped, so ", , a.png" yields "a.png".
        while (at < srcset.size() && (isAsciiWhitespace(srcset.at(at)) || srcset.at(at) == u','))
            ++at;
        if (at >= srcset.size())
            return urls;
        const qsizetype start = at;
        while (at < srcset.size() && !isAsciiWhitespace(srcset.at(at)))
            ++at;
        QStringView url = srcset.sliced(start, at - start);
        QList<QStringView> descriptors;
        // A URL that ends in commas has no descriptors, since those commas are the separator:
        // "a.png, b.png" gives "a.png" and then "b.png". A comma inside the URL, as in
        // "a.png,b.png" with no space, stays part of one URL.
        if (url.endsWith(u',')) {
            while (url.endsWith(u','))
                url.chop(1);
        } else {
            descriptors = readDescriptors(srcset, at);
        }
        // A candidate with no descriptors counts as valid.
        if (!url.isEmpty() && validDescriptors(descriptors))
            urls.append(url.toString());
    }
}

} // namespace qm::web
