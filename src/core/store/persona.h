#pragma once

#include <QList>
#include <QString>

namespace qm::store {

// What the executable's name chooses: a title and the welcome window's pictures and positions.
// Picture names are relative to the program's folder ("images/quillomat.gif"); positions are
// in twips from the window's left edge.
struct Persona
{
    QString key;   // the upper-case executable name that chooses the row; empty for the fallback
    QString title; // "Quillomat", "Harvena", "Rankodex", "Pathomir"
    QString bannerPicture;
    int bannerLeft = 0;
    QString iconPicture;
    int iconLeft = 0;
    QString runButtonPicture; // empty: the button keeps its own design picture
};

// The welcome window's design positions, which a row may leave unchanged.
inline constexpr int kDesignBannerLeft = 900;
inline constexpr int kDesignIconLeft = 7920;

// The rows in order, the fallback last.
QList<Persona> personaTable();

// The row for an executable name or path: its file name without extension, upper-cased,
// matched exactly; any other name gets the fallback (titled Quillomat).
Persona personaFor(const QString &executableName);

// A picture's full path in the given program folder (with or without a final "/").
QString picturePath(const QString &programFolder, const QString &pictureName);

// What the welcome window's buttons ask the main window to open after it has loaded.
enum class StartAction
{
    None,         // ""
    SerpAnalysis, // "A"
    SiteAnalysis, // "M"
};

QString startActionText(StartAction action);
// "A" or "M" in any letter case; anything else is None.
StartAction startActionFromText(const QString &text);

} // namespace qm::store
