/*
 * A non-modal dialog that shows a read-only copy of log text with a Close button. The text is
 * copied once, when the dialog is built, so later log output does not reach an open viewer.
 * shownText reads back what the box holds.
 */
#include "gui/shell/logviewer.h"

#include "gui/shell/twips.h"

#include "text/textsearch.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::gui {

LogViewer::LogViewer(const QString &logText, QWidget *parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmError"));
    setWindowTitle(QStringLiteral("Log for the Spider Process"));
    // Closing destroys the dialog, so whoever keeps a pointer to it must expect it to go away
    // after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(twips(7455), twips(6405));
    setStyleSheet(QStringLiteral("QDialog#frmError { background: #E0E0E0; }"));

    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setReadOnly(true);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Only spaces are trimmed: the log's own line breaks stay.
    m_text->setPlainText(text::trimBlanks(logText).toString());

    auto *explanation = new QLabel(this);
    explanation->setObjectName(QStringLiteral("Label1"));
    // The label is created and hidden; nothing here shows it again.
    explanation->hide();

    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setFixedSize(twips(1455), twips(495));
    close->setStyleSheet(
        QStringLiteral("QPushButton { background: #FFFFC0; border: 1px solid #808080;"
                       " border-radius: 2px; }"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(twips(120), twips(120), twips(120), twips(120));
    layout->addWidget(m_text, 1);
    layout->addWidget(close, 0, Qt::AlignHCenter);
}

QString LogViewer::shownText() const
{
    // Gives the trimmed text as displayed, not the logText argument, so blanks that were removed
    // are absent.
    return m_text->toPlainText();
}

} // namespace qm::gui
