/*
 * Keeps the spider log's whole text and emits each appended piece through appended, so a view can
 * add just what arrived; clear empties the text and emits cleared.
 */
#include "harvestlog.h"

namespace qm::harvest {

HarvestLog::HarvestLog(QObject *parent) : QObject(parent) {}

void HarvestLog::appendLog(const QString &line)
{
    static const QString lineBreak = QStringLiteral("\r\n");
    QString text = line;
    if (text.endsWith(lineBreak))
        text.chop(lineBreak.size());
    appendText(text + lineBreak);
}

void HarvestLog::appendText(const QString &text)
{
    m_text += text;
    emit appended(text);
}

void HarvestLog::clear()
{
    m_text.clear();
    emit cleared();
}

} // namespace qm::harvest
