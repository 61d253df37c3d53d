#pragma once

#include "text/messagebox.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qm::gui {

// What one prompt asked: the message text (escapes not yet expanded) and its buttons value,
// or the caption, proposed path and filter of a file dialog.
struct PromptRecord
{
    QString text;
    int buttonsValue = 0;
    QString title;
    QString proposedPath;
    QString filter;
    bool confirmOverwrite = true; // the save dialog asks before it names an existing file
};

// Button answers, as the buttons values name them.
enum PromptAnswer : int
{
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerAbort = 3,
    kAnswerRetry = 4,
    kAnswerIgnore = 5,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

// Every message box of the program: the text's backslash escapes are expanded; the kind names
// its buttons and icon; a blank title means the application's title.
// Returns the button pressed (1 OK, 2 Cancel, 6 Yes, 7 No, ...).
int showMessage(QWidget *parent, const QString &text,
                text::MessageKind kind = text::MessageKind::Plain, const QString &title = {});

// A message box that does not wait: it opens modal to the application, as a window of its own
// that stays enabled whatever state the owner is in (kept above the owner), and calls done with
// the button pressed once it closes. Returns the box, or nullptr when a responder answers (its
// answer then reaches done at the next turn of the event loop).
QWidget *openMessage(QWidget *owner, const QString &text, text::MessageKind kind,
                     const QString &title, std::function<void(int)> done);

// Every save dialog of the program; empty when cancelled. Without confirmOverwrite the dialog
// names an existing file without asking (the caller asks about the file it will write).
QString askSaveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                        const QString &filter, bool confirmOverwrite = true);

// Every open dialog of the program; empty when cancelled.
QString askOpenFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                        const QString &filter);

// Every password prompt of the program: what was typed, or nothing when cancelled. The text
// is shown as dots and kept nowhere.
std::optional<QString> askPassword(QWidget *parent, const QString &title, const QString &label);

// Test hooks: while a responder is set, no dialog is shown; the responder answers instead.
// Pass an empty function to show real dialogs again.
void setMessageResponder(std::function<int(const PromptRecord &)> responder);
void setSaveDialogResponder(std::function<QString(const PromptRecord &)> responder);
void setOpenDialogResponder(std::function<QString(const PromptRecord &)> responder);
void setPasswordResponder(std::function<std::optional<QString>(const PromptRecord &)> responder);

} // namespace qm::gui
