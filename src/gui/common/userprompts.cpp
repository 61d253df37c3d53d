/*
 * Routes every message box, file dialog and password prompt of the GUI through one place, where a
 * test can install a responder for each kind of prompt. While a responder is set, a call fills a
 * PromptRecord and returns the responder's answer without showing anything; otherwise it shows the
 * Qt dialog. Message boxes get their buttons, icon, default button and title from the text layer's
 * request, and the pressed standard button is mapped back to a numeric answer. The save dialog
 * opens in the folder last used for its caption and records the folder chosen.
 */
#include "gui/common/userprompts.h"

#include "gui/common/appsession.h"
#include "gui/common/savefolders.h"
#include "text/messagebox.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace qm::gui {

namespace {

std::function<int(const PromptRecord &)> &messageResponder()
{
    // Each responder lives in a function-local static, created on first use and shared by every
    // call until it is replaced.
    static std::function<int(const PromptRecord &)> responder;
    return responder;
}

std::function<QString(const PromptRecord &)> &saveResponder()
{
    static std::function<QString(const PromptRecord &)> responder;
    return responder;
}

std::function<std::optional<QString>(const PromptRecord &)> &passwordResponder()
{
    static std::function<std::optional<QString>(const PromptRecord &)> responder;
    return responder;
}

std::function<QString(const PromptRecord &)> &openResponder()
{
    static std::function<QString(const PromptRecord &)> responder;
    return responder;
}

// The persona's title is the program's title.
QString applicationTitle()
{
    return AppSession::instance().personaTitle();
}

} // namespace

void setMessageResponder(std::function<int(const PromptRecord &)> responder)
{
    messageResponder() = std::move(responder);
}

void setSaveDialogResponder(std::function<QString(const PromptRecord &)> responder)
{
    saveResponder() = std::move(responder);
}

void setOpenDialogResponder(std::function<QString(const PromptRecord &)> responder)
{
    openResponder() = std::move(responder);
}

void setPasswordResponder(std::function<std::optional<QString>(const PromptRecord &)> responder)
{
    passwordResponder() = std::move(responder);
}

std::optional<QString> askPassword(QWidget *parent, const QString &title, const QString &label)
{
    if (passwordResponder())
        return passwordResponder()(PromptRecord{label, 0, title, {}, {}});
    bool ok = false;
    const QString typed =
        QInputDialog::getText(parent, title, label, QLineEdit::Password, QString(), &ok);
    // Cancel gives no value, so an accepted empty password is told apart from a cancelled prompt.
    if (!ok)
        return std::nullopt;
    return typed;
}

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                        const QString &filter, bool confirmOverwrite)
{
    if (saveResponder())
        return saveResponder()(
            PromptRecord{{}, 0, caption, proposedPath, filter, confirmOverwrite});
    // Qt asks before overwriting by default; only a false flag turns that off.
    const QFileDialog::Options options =
        confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite;
    // Each dialog opens where it last saved.
    const store::RegistryStore registry;
    const QString chosen = QFileDialog::getSaveFileName(
        parent, caption, proposedInKeptFolder(registry, caption, proposedPath), filter, nullptr,
        options);
    // A cancelled dialog gives an empty path, which keepSaveFolder ignores, so the old folder
    // stays.
    keepSaveFolder(registry, caption, chosen);
    return chosen;
}

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                        const QString &filter)
{
    if (openResponder())
        return openResponder()(PromptRecord{{}, 0, caption, proposedPath, filter});
    // Open dialogs start at the proposal as given; they do not use the kept save folders.
    return QFileDialog::getOpenFileName(parent, caption, proposedPath, filter);
}

namespace {

// Pairs a Qt standard button with the numeric answer that showMessage returns for it.
struct ButtonChoice
{
    QMessageBox::StandardButton button;
    int answer;
};

QList<ButtonChoice> buttonsFor(text::MessageButtons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case text::MessageButtons::Ok:
        return {{B::Ok, kAnswerOk}};
    case text::MessageButtons::OkCancel:
        return {{B::Ok, kAnswerOk}, {B::Cancel, kAnswerCancel}};
    case text::MessageButtons::AbortRetryIgnore:
        return {{B::Abort, kAnswerAbort}, {B::Retry, kAnswerRetry}, {B::Ignore, kAnswerIgnore}};
    case text::MessageButtons::YesNoCancel:
        return {{B::Yes, kAnswerYes}, {B::No, kAnswerNo}, {B::Cancel, kAnswerCancel}};
    case text::MessageButtons::YesNo:
        return {{B::Yes, kAnswerYes}, {B::No, kAnswerNo}};
    case text::MessageButtons::RetryCancel:
        return {{B::Retry, kAnswerRetry}, {B::Cancel, kAnswerCancel}};
    }
    // A buttons value not in the switch gets a single OK button.
    return {{B::Ok, kAnswerOk}};
}

QMessageBox::Icon iconFor(text::MessageIcon icon)
{
    switch (icon) {
    case text::MessageIcon::Critical:
        return QMessageBox::Critical;
    case text::MessageIcon::Question:
        return QMessageBox::Question;
    case text::MessageIcon::Exclamation:
        // Exclamation is shown with Qt's Warning icon.
        return QMessageBox::Warning;
    case text::MessageIcon::Information:
        return QMessageBox::Information;
    case text::MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

int defaultButtonPosition(text::MessageDefaultButton which)
{
    switch (which) {
    case text::MessageDefaultButton::Second:
        return 1;
    case text::MessageDefaultButton::Third:
        return 2;
    case text::MessageDefaultButton::First:
        break;
    }
    return 0;
}

// The box of a message, its buttons as the buttons value names them.
QMessageBox *makeBox(QWidget *parent, const text::MessageBoxRequest &request)
{
    auto *box = new QMessageBox(iconFor(request.icon), request.title, request.text,
                                QMessageBox::NoButton, parent);
    const QList<ButtonChoice> choices = buttonsFor(request.buttons);
    for (const ButtonChoice &choice : choices)
        box->addButton(choice.button);
    // The position is clamped to the last button, so Third on a two-button box picks the second:
    // min(2, 1) = 1.
    const int defaultAt =
        std::min(defaultButtonPosition(request.defaultButton), int(choices.size()) - 1);
    box->setDefaultButton(choices.at(defaultAt).button);
    return box;
}

int answerFor(text::MessageButtons buttons, int pressed)
{
    // The same list that built the box maps the pressed standard button back to its answer.
    const QList<ButtonChoice> choices = buttonsFor(buttons);
    for (const ButtonChoice &choice : choices) {
        if (choice.button == pressed)
            return choice.answer;
    }
    // Closed without a button: the escape button's answer.
    return choices.size() == 1 ? choices.front().answer : kAnswerCancel;
}

} // namespace

int showMessage(QWidget *parent, const QString &text, text::MessageKind kind, const QString &title)
{
    // The kind's numeric value is the buttons value that the responder and the text layer read.
    const int buttonsValue = int(kind);
    if (messageResponder())
        return messageResponder()(PromptRecord{text, buttonsValue, title, {}, {}});
    const text::MessageBoxRequest request =
        text::messageBoxRequest(text, buttonsValue, title, applicationTitle());
    // The owner may go away while the box waits; the box then goes with it.
    const QPointer<QMessageBox> box(makeBox(parent, request));
    const int pressed = box->exec();
    // If the parent deleted the box during exec, the QPointer is null here and the delete does
    // nothing.
    delete box;
    return answerFor(request.buttons, pressed);
}

QWidget *openMessage(QWidget *owner, const QString &text, text::MessageKind kind,
                     const QString &title, std::function<void(int)> done)
{
    const int buttonsValue = int(kind);
    if (messageResponder()) {
        const int answer = messageResponder()(PromptRecord{text, buttonsValue, title, {}, {}});
        // The zero timer defers done, so it never runs before openMessage returns, just as with a
        // real box.
        QTimer::singleShot(0, qApp, [done = std::move(done), answer] { done(answer); });
        return nullptr;
    }
    const text::MessageBoxRequest request =
        text::messageBoxRequest(text, buttonsValue, title, applicationTitle());
    // No parent: a child window would be greyed out with a disabled owner.
    QMessageBox *box = makeBox(nullptr, request);
    // The box deletes itself once closed, so the returned pointer must not be used after done has
    // run.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    if (owner) {
        // winId creates the native window, so the box has a window handle to set the transient
        // parent on.
        box->winId();
        if (QWidget *ownerWindow = owner->window(); ownerWindow->windowHandle())
            box->windowHandle()->setTransientParent(ownerWindow->windowHandle());
    }
    const text::MessageButtons buttons = request.buttons;
    // The connection belongs to the box and goes with it. finished carries the pressed button's
    // value.
    QObject::connect(box, &QDialog::finished, box, [done = std::move(done), buttons](int pressed) {
        done(answerFor(buttons, pressed));
    });
    box->show();
    return box;
}

} // namespace qm::gui
