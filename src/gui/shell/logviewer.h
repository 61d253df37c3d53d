#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace qm::gui {

// The text viewer (frmError) set up as the spider log's viewer: it shows the log as it was
// when it opened, without the blanks at both ends.
class LogViewer : public QDialog
{
    Q_OBJECT
public:
    explicit LogViewer(const QString &logText, QWidget *parent = nullptr);

    QString shownText() const;

private:
    QPlainTextEdit *m_text = nullptr;
};

} // namespace qm::gui
