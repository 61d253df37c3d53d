#pragma once

#include <QStringView>

namespace qm::web {

// One named character reference of HTML: its name after "&" (with its ";" where the name has
// one) and the one or two code points it stands for (second zero when there is one).
struct NamedReference
{
    QStringView name;
    char32_t first;
    char32_t second;
};

// Every named reference of the HTML Standard, sorted by name in UTF-16 order.
extern const NamedReference kNamedReferenceTable[2231];

} // namespace qm::web
