#include "gui/common/userprompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace qm::gui {

namespace {

std::function<int(const PromptRecord &)> &messageResponder()
{
    static std::function<int(const PromptRecord &)> responder;
    return responder;
}

std::function<QString(const PromptRecord &)> &saveResponder()
{
    static std::function<QString(const PromptRecord &)> responder;
    return responder;
}

std::function<QString(const PromptRecord &)> &openResponder()
{
    static std::function<QString(const PromptRecord &)> responder;
    return responder;
}

QString applicationTitle()
{
    const QString name = QApplication::applicationDisplayName();
    return name.isEmpty() ? QApplication::applicationName() : name;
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

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                        const QString &filter)
{
    if (saveResponder())
        return saveResponder()(PromptRecord{{}, 0, caption, proposedPath, filter});
    return QFileDialog::getSaveFileName(parent, caption, proposedPath, filter);
}

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                        const QString &filter)
{
    if (openResponder())
        return openResponder()(PromptRecord{{}, 0, caption, proposedPath, filter});
    return QFileDialog::getOpenFileName(parent, caption, proposedPath, filter);
}

int showMessage(QWidget *parent, const QString &text, int buttonsValue, const QString &title)
{
    if (messageResponder())
        return messageResponder()(PromptRecord{text, buttonsValue, title, {}, {}});
    const QString shownTitle = title.trimmed().isEmpty() ? applicationTitle() : title;
    QMessageBox box(QMessageBox::Warning, shownTitle, text, QMessageBox::Ok, parent);
    box.exec();
    return kAnswerOk;
}

} // namespace qm::gui
