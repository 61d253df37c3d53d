/*
 * Chooses the welcome window's title, pictures and positions from the name the program was started
 * under. personaFor builds the table on each call and compares the upper-cased base name of the
 * executable with each row's key, falling back to the last row. The file also turns start actions
 * into their one-letter texts and back.
 */
#include "persona.h"

#include "programinfo.h"

namespace qm::store {

QList<Persona> personaTable()
{
    // Only the last row has an empty key, so it is never matched by name and serves only as the
    // fallback. Some rows use the design constants where a position stays unchanged.
    return {
        {QStringLiteral("QUILLOMAT"), QStringLiteral("Quillomat"),
         QStringLiteral("images/quillomat.gif"), 1400, QStringLiteral("images/tolvo.gif"), 8000,
         QStringLiteral("images/runtolvo.gif")},
        {QStringLiteral("HARVENA"), QStringLiteral("Harvena"), QStringLiteral("images/harvena.gif"),
         1100, QStringLiteral("images/tolvo.gif"), kDesignIconLeft,
         QStringLiteral("images/run-harvena.gif")},
        {QStringLiteral("RANKODEX"), QStringLiteral("Rankodex"),
         QStringLiteral("images/Rankodex.gif"), kDesignBannerLeft,
         QStringLiteral("images/glimt.gif"), 7700, QStringLiteral("images/run-rankodex.gif")},
        {QStringLiteral("PATHOMIR"), QStringLiteral("Pathomir"),
         QStringLiteral("images/Pathomir.gif"), 1200, QStringLiteral("images/Spider3.jpg"), 7400,
         QStringLiteral("images/run-pathomir.gif")},
        {QString(), QStringLiteral("Quillomat"), QStringLiteral("images/quillomat.gif"), 1400,
         QStringLiteral("images/tolvo.gif"), 6660, QString()},
    };
}

Persona personaFor(const QString &executableName)
{
    // "/opt/q/tool" gives "TOOL"; no row has that key, so the loop ends and the fallback is
    // returned.
    const QString key = executableBaseName(executableName).toUpper();
    const QList<Persona> table = personaTable();
    for (const Persona &persona : table) {
        if (!persona.key.isEmpty() && persona.key == key)
            return persona;
    }
    return table.constLast();
}

QString picturePath(const QString &programFolder, const QString &pictureName)
{
    // The "/" is added only when missing, so "/p" and "/p/" both give "/p/images/x.gif".
    return withTrailingSeparator(programFolder) + pictureName;
}

QString startActionText(StartAction action)
{
    switch (action) {
    case StartAction::SerpAnalysis:
        return QStringLiteral("A");
    case StartAction::SiteAnalysis:
        return QStringLiteral("M");
    case StartAction::None:
        break;
    }
    // None, and any value outside the listed cases, gives an empty string.
    return QString();
}

StartAction startActionFromText(const QString &text)
{
    if (text.compare(u"A", Qt::CaseInsensitive) == 0)
        return StartAction::SerpAnalysis;
    if (text.compare(u"M", Qt::CaseInsensitive) == 0)
        return StartAction::SiteAnalysis;
    return StartAction::None;
}

} // namespace qm::store
