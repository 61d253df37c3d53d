#pragma once

#include <QString>
#include <QStringView>

namespace qm::web {

// Where a text stands in a page: element text or an attribute's value. The legacy named
// references without ";" are read differently in the two.
enum class ReferenceContext
{
    Text,
    Attribute
};

// Text with its character references read as the HTML tokenizer reads them: every named
// reference of HTML, the longest name that matches; the legacy names that need no ";"
// ("&copy 2024"), except in an attribute where "=" or a letter or digit follows them
// ("?a=1&copy=2" stays); decimal and hexadecimal numbers, ";" optional, 0x80-0x9F read as
// Windows-1252, zero, surrogates and numbers past U+10FFFF read U+FFFD. An "&" that starts
// no reference stays as it stands.
QString decodeCharacterReferences(QStringView text,
                                  ReferenceContext context = ReferenceContext::Text);

} // namespace qm::web
