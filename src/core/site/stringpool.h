#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace qm::site {

// Keeps one copy of each text: the pages of a site repeat most of their links, and a text
// taken from the pool shares its storage with every equal one.
class StringPool
{
public:
    QString intern(const QString &text)
    {
        const auto it = m_texts.constFind(text);
        if (it != m_texts.cend())
            return *it;
        m_texts.insert(text);
        return text;
    }
    QStringList intern(const QStringList &texts)
    {
        QStringList shared;
        shared.reserve(texts.size());
        for (const QString &text : texts)
            shared.append(intern(text));
        return shared;
    }
    void clear() { m_texts.clear(); }

private:
    QSet<QString> m_texts;
};

} // namespace qm::site
