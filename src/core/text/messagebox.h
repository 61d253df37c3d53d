#pragma once

#include <QString>

namespace qm::text {

// Which buttons a message box shows: the low bits of its buttons value.
enum class MessageButtons
{
    Ok = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
};

enum class MessageIcon
{
    None = 0,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
};

// Which of the shown buttons is the default one.
enum class MessageDefaultButton
{
    First = 0,
    Second = 256,
    Third = 512,
};

// The button the user pressed.
enum MessageResult : int
{
    kResultOk = 1,
    kResultCancel = 2,
    kResultAbort = 3,
    kResultRetry = 4,
    kResultIgnore = 5,
    kResultYes = 6,
    kResultNo = 7,
};

// The message boxes this program shows, each by the buttons value it stands for.
enum class MessageKind : int
{
    Plain = 0,                    // OK with the exclamation icon: the value when none is named
    Critical = 16,                // OK, critical icon
    Warning = 48,                 // OK, exclamation icon
    Information = 64,             // OK, information icon
    YesNoQuestionNoDefault = 292, // Yes and No, question icon, No by default
};

// Everything a message box shows, worked out from the caller's text, buttons value and title.
struct MessageBoxRequest
{
    QString text; // escapes expanded
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    MessageDefaultButton defaultButton = MessageDefaultButton::First;
    QString title;

    friend bool operator==(const MessageBoxRequest &, const MessageBoxRequest &) = default;
};

// The buttons value 0 means an OK button with the exclamation icon (48); a blank title is
// replaced by the application's title.
MessageBoxRequest messageBoxRequest(const QString &text, int buttonsValue, const QString &title,
                                    const QString &applicationTitle);

} // namespace qm::text
