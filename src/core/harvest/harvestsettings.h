#pragma once

#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

#include <algorithm>

namespace qm::harvest {

// The settings of the spider run as the options dialog holds them. They live in memory only;
// every start begins with these defaults.
struct HarvestSettings
{
    static constexpr int kDefaultParallelRequests = 4;
    static constexpr int kMinParallelRequests = 1;
    static constexpr int kMaxParallelRequests = 32;
    static constexpr int kDefaultSerpPaceSeconds = 10;
    static constexpr int kMaxSerpPaceSeconds = 600;

    // The choices the maximum's combo offers; the user may type any other text.
    static QStringList maxPagesChoices()
    {
        return {QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50"),
                QStringLiteral("75"), QStringLiteral("100")};
    }

    // The exclusion words in the order they are added at load; the list keeps them sorted.
    static QStringList defaultExcludeWordsAsAdded()
    {
        return {QStringLiteral("yahoo"), QStringLiteral("google"), QStringLiteral("aol"),
                QStringLiteral(".doc"),  QStringLiteral(".xls"),   QStringLiteral(".pdf")};
    }

    static HarvestSettings defaults() { return HarvestSettings(); }

    HarvestSettings()
    {
        for (const QString &word : defaultExcludeWordsAsAdded())
            insertExcludeWord(word);
    }

    // Maximum pages per run, as typed: any text, read as a number at the start of a run.
    QString maxPages = QStringLiteral("10");
    // Exclusion words in sorted order (letter case ignored); a word may stand twice.
    QStringList excludeWords;
    // Request time-out in seconds, as typed (0 to 99): the results-page analysis and the
    // harvest's link fetches read it.
    QString requestTimeout = QStringLiteral("10");
    // Shown checked; no run reads it.
    bool oneUrlPerDomain = true;
    // Pages a spider run may fetch at the same time.
    int parallelRequests = kDefaultParallelRequests;
    // The least seconds between two results pages the SERP analysis asks an engine for.
    int serpPaceSeconds = kDefaultSerpPaceSeconds;

    // Adds a word with blanks trimmed at both ends, sorted into place after any equal words.
    // An empty or blank word adds nothing. Returns the row it went to, or -1.
    int addExcludeWord(const QString &text)
    {
        const QString word = text.trimmed();
        if (word.isEmpty())
            return -1;
        return insertExcludeWord(word);
    }

    // Removes the words at the given rows (any order); rows out of range are ignored.
    void removeExcludeWords(QList<int> rows)
    {
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (int row : rows) {
            if (row >= 0 && row < excludeWords.size())
                excludeWords.removeAt(row);
        }
    }

    static int clampParallelRequests(int requests)
    {
        return std::clamp(requests, kMinParallelRequests, kMaxParallelRequests);
    }

    friend bool operator==(const HarvestSettings &, const HarvestSettings &) = default;

private:
    int insertExcludeWord(const QString &word)
    {
        const auto at = std::upper_bound(excludeWords.begin(), excludeWords.end(), word,
                                         [](const QString &a, const QString &b) {
                                             return a.compare(b, Qt::CaseInsensitive) < 0;
                                         });
        const int row = int(at - excludeWords.begin());
        excludeWords.insert(row, word);
        return row;
    }
};

// The answer of the digits-only key filter for one typed key.
struct KeyVerdict
{
    bool passes = true;
    QString message; // shown once for every rejected key; empty when the key passes
};

inline const QString &digitsOnlyMessage()
{
    static const QString message = QStringLiteral("It must enter single numbers");
    return message;
}

// The filter of number fields: digits, Backspace and Enter pass, any other typed key is
// cancelled with a message. key is a Qt::Key value of a key that types a character.
inline KeyVerdict digitsOnlyKey(int key)
{
    const bool passes = (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Backspace ||
                        key == Qt::Key_Return || key == Qt::Key_Enter;
    return passes ? KeyVerdict{true, QString()} : KeyVerdict{false, digitsOnlyMessage()};
}

// The same filter over text that arrives whole (pasted, dropped): each character is taken as if
// it were typed. Digits are kept; Backspace and Enter pass and add nothing to a one-line box;
// any other character is cancelled. One message answers the whole text when any was cancelled.
struct FilteredText
{
    QString kept;
    QString message; // empty when nothing was cancelled
};

inline FilteredText digitsOnlyText(const QString &text)
{
    FilteredText filtered;
    bool cancelled = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            filtered.kept += c;
        else if (c != u'\b' && c != u'\r')
            cancelled = true;
    }
    if (cancelled)
        filtered.message = digitsOnlyMessage();
    return filtered;
}

} // namespace qm::harvest
