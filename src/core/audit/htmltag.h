#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace qm::audit {

// One start or end tag as the HTML tokenizer reads it: the name in lower case, attributes in
// the order written (the first of a repeated name wins), values with character references read.
// Names and raw values point into the page's text, which must outlive the tag; a value is
// decoded only when asked for.
struct HtmlTag
{
    struct Attribute
    {
        QString name;         // lower case
        QStringView rawValue; // as written, references not read; null without "="
    };

    QString name;
    bool endTag = false;
    bool selfClosing = false; // ends in "/>"
    QList<Attribute> attributes;
    qsizetype end = 0; // just past its ">"

    // The attribute's value, or null text when the tag has none of that name.
    QString attribute(QStringView attributeName) const;
    bool hasAttribute(QStringView attributeName) const;
};

// Reads the tag whose name begins at `at` (just past "<" or "</").
HtmlTag readHtmlTag(QStringView html, qsizetype at, bool endTag);

bool isHtmlSpace(QChar c);

// Whether a space-separated token list (a rel value) holds the token, letter case ignored.
bool hasToken(QStringView list, QStringView token);

} // namespace qm::audit
