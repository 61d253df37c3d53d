#pragma once

#include <QObject>
#include <QString>

namespace qm::harvest {

// The spider log: text that runs only ever append to, lines ended by CR LF.
class HarvestLog : public QObject
{
    Q_OBJECT
public:
    explicit HarvestLog(QObject *parent = nullptr);

    const QString &text() const { return m_text; }

    // Appends one line: a trailing CR LF of the text is dropped, then one CR LF is added.
    void appendLog(const QString &line);
    // Appends the text as it is, without a line break.
    void appendText(const QString &text);
    void clear();

signals:
    // What was added to the end of the text.
    void appended(const QString &text);
    void cleared();

private:
    QString m_text;
};

} // namespace qm::harvest
