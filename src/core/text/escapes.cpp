#include "escapes.h"

#include <array>
#include <utility>

namespace qm::text {

QString expandEscapes(const QString &text)
{
    if (!text.contains(u'\\'))
        return text;
    // The order is part of the rule: "\n" goes first and becomes CR LF; "\f" is a line feed.
    static const std::array<std::pair<QString, QString>, 9> replacements{{
        {QStringLiteral("\\n"), QStringLiteral("\r\n")},
        {QStringLiteral("\\t"), QStringLiteral("\t")},
        {QStringLiteral("\\r"), QStringLiteral("\r")},
        {QStringLiteral("\\f"), QStringLiteral("\n")},
        {QStringLiteral("\\b"), QStringLiteral("\b")},
        {QStringLiteral("\\\\"), QStringLiteral("\\")},
        {QStringLiteral("\\'"), QStringLiteral("'")},
        {QStringLiteral("\\q"), QStringLiteral("\"")},
        {QStringLiteral("\\0"), QString(QChar(u'\0'))},
    }};
    QString result = text;
    for (const auto &[escape, replacement] : replacements)
        result.replace(escape, replacement, Qt::CaseInsensitive);
    return result;
}

} // namespace qm::text
