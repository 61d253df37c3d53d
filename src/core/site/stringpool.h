#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace qm::site {

// Keeps one copy of each text: the pages of a site repeat most of their links, and a text
// taken from the pool shares its storage with every equal one. Switched off, it hands every
// text back as it is and keeps nothing: for pages that do not stay in memory.
class StringPool
{
public:
    QString intern(const QString &text)
    {
        if (!m_sharing)
            return text;
        const auto it = m_texts.constFind(text);
        if (it != m_texts.cend())
            return *it;
        m_texts.insert(text);
        return text;
    }
    QStringList intern(const QStringList &texts)
    {
        if (!m_sharing)
            return texts;
        QStringList shared;
        shared.reserve(texts.size());
        for (const QString &text : texts)
            shared.append(intern(text));
        return shared;
    }
    void clear() { m_texts.clear(); }
    void setSharing(bool on)
    {
        m_sharing = on;
        if (!on)
            clear();
    }

private:
    QSet<QString> m_texts;
    bool m_sharing = true;
};

} // namespace qm::site
