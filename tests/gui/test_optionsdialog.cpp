#include "gui/common/appsession.h"
#include "gui/common/flatcombobox.h"
#include "gui/common/userprompts.h"
#include "gui/shell/optionsdialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace Qt::StringLiterals;
using qm::gui::AppSession;
using qm::gui::OptionsDialog;
using qm::gui::PromptRecord;
using qm::harvest::HarvestSettings;

namespace {

QStringList listed(const QListWidget *list)
{
    QStringList words;
    for (int row = 0; row < list->count(); ++row)
        words.append(list->item(row)->text());
    return words;
}

} // namespace

class TestOptionsDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { qm::gui::setMessageResponder({}); }
    void loadsWithTheDefaults();
    void okHidesAndKeepsTheValuesAndHandsOnTheTimeout();
    void cancelUnloadsAndRestoresTheDefaults_data();
    void cancelUnloadsAndRestoresTheDefaults();
    void addTrimsAndListsTwice();
    void deleteRemovesEverySelectedWord();
    void timeoutKeyFilter_data();
    void timeoutKeyFilter();
    void parallelRequestsReachTheSession();

private:
    QList<PromptRecord> m_prompts;
};

void TestOptionsDialog::init()
{
    AppSession::instance().reset();
    m_prompts.clear();
    qm::gui::setMessageResponder([this](const PromptRecord &record) {
        m_prompts.append(record);
        return 1;
    });
}

void TestOptionsDialog::loadsWithTheDefaults()
{
    OptionsDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Options"));
    QCOMPARE(dialog.maxPagesBox()->currentText(), QStringLiteral("10"));
    QCOMPARE(dialog.maxPagesBox()->count(), 5);
    QCOMPARE(listed(dialog.excludeList()),
             (QStringList{u".doc"_s, u".pdf"_s, u".xls"_s, u"aol"_s, u"google"_s, u"yahoo"_s}));
    QCOMPARE(dialog.timeoutEdit()->text(), QStringLiteral("10"));
    QCOMPARE(dialog.parallelBox()->value(), 4);
    QCOMPARE(AppSession::instance().harvestSettings(), HarvestSettings::defaults());
    const auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    QVERIFY(!ok->isDefault() && !ok->autoDefault());
}

void TestOptionsDialog::okHidesAndKeepsTheValuesAndHandsOnTheTimeout()
{
    QWidget owner;
    QPointer<OptionsDialog> dialog = new OptionsDialog(&owner);
    dialog->show();
    dialog->maxPagesBox()->setEditText(QStringLiteral("50"));
    dialog->timeoutEdit()->setText(QStringLiteral("25"));
    QCOMPARE(AppSession::instance().serpTimeoutText(), QStringLiteral("10"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(AppSession::instance().serpTimeoutText(), QStringLiteral("25"));
    QCOMPARE(AppSession::instance().harvestSettings().maxPages, QStringLiteral("50"));
    dialog->show();
    QCOMPARE(dialog->maxPagesBox()->currentText(), QStringLiteral("50"));
}

void TestOptionsDialog::cancelUnloadsAndRestoresTheDefaults_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "button";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close box") << "close";
    QTest::newRow("escape in the time-out field") << "escape in field";
}

void TestOptionsDialog::cancelUnloadsAndRestoresTheDefaults()
{
    QFETCH(QString, how);
    QWidget owner;
    QPointer<OptionsDialog> dialog = new OptionsDialog(&owner);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->maxPagesBox()->setEditText(QStringLiteral("50"));
    dialog->excludeEdit()->setText(QStringLiteral("spam"));
    dialog->addExcludeWord();
    dialog->timeoutEdit()->setText(QStringLiteral("25"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(AppSession::instance().harvestSettings().maxPages, QStringLiteral("50"));

    if (how == QStringLiteral("button"))
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")),
                          Qt::LeftButton);
    else if (how == QStringLiteral("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else if (how == QStringLiteral("escape in field"))
        QTest::keyClick(dialog->timeoutEdit(), Qt::Key_Escape);
    else
        dialog->close();
    QTRY_VERIFY(!dialog);

    QCOMPARE(AppSession::instance().harvestSettings(), HarvestSettings::defaults());
    // A time-out already handed on stays.
    QCOMPARE(AppSession::instance().serpTimeoutText(), QStringLiteral("25"));
    OptionsDialog again;
    QCOMPARE(again.maxPagesBox()->currentText(), QStringLiteral("10"));
    QVERIFY(!listed(again.excludeList()).contains(QStringLiteral("spam")));
}

void TestOptionsDialog::addTrimsAndListsTwice()
{
    OptionsDialog dialog;
    dialog.excludeEdit()->setText(QStringLiteral("  pdf  "));
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("CmdAdd")), Qt::LeftButton);
    QCOMPARE(dialog.excludeEdit()->text(), QString());
    dialog.excludeEdit()->setText(QStringLiteral("pdf"));
    dialog.addExcludeWord();
    dialog.excludeEdit()->setText(QStringLiteral("   "));
    dialog.addExcludeWord();
    QCOMPARE(dialog.excludeEdit()->text(), QStringLiteral("   "));
    const QStringList expected = {u".doc"_s,   u".pdf"_s, u".xls"_s, u"aol"_s,
                                  u"google"_s, u"pdf"_s,  u"pdf"_s,  u"yahoo"_s};
    QCOMPARE(listed(dialog.excludeList()), expected);
    QCOMPARE(AppSession::instance().harvestSettings().excludeWords, expected);
}

void TestOptionsDialog::deleteRemovesEverySelectedWord()
{
    OptionsDialog dialog;
    dialog.excludeList()->item(0)->setSelected(true);
    dialog.excludeList()->item(3)->setSelected(true);
    dialog.excludeList()->item(5)->setSelected(true);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("CmdDelete")), Qt::LeftButton);
    const QStringList expected = {u".pdf"_s, u".xls"_s, u"google"_s};
    QCOMPARE(listed(dialog.excludeList()), expected);
    QCOMPARE(AppSession::instance().harvestSettings().excludeWords, expected);
}

void TestOptionsDialog::timeoutKeyFilter_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("message");
    QTest::newRow("letter is refused") << "1" << int(Qt::Key_A) << "a"
                                       << "1" << true;
    QTest::newRow("minus is refused") << "1" << int(Qt::Key_Minus) << "-"
                                      << "1" << true;
    QTest::newRow("digit passes") << "1" << int(Qt::Key_5) << "5"
                                  << "15" << false;
    QTest::newRow("backspace passes") << "12" << int(Qt::Key_Backspace) << "\b"
                                      << "1" << false;
    QTest::newRow("enter passes") << "12" << int(Qt::Key_Return) << "\r"
                                  << "12" << false;
    // Keys that move the focus or delete are no typed characters: no message.
    QTest::newRow("tab passes") << "12" << int(Qt::Key_Tab) << "\t"
                                << "12" << false;
    QTest::newRow("back tab passes") << "12" << int(Qt::Key_Backtab) << "\t"
                                     << "12" << false;
    QTest::newRow("delete passes") << "12" << int(Qt::Key_Delete) << "\x7f"
                                   << "12" << false;
}

void TestOptionsDialog::timeoutKeyFilter()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(bool, message);
    OptionsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.isVisible());
    dialog.timeoutEdit()->setText(start);
    dialog.timeoutEdit()->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(dialog.timeoutEdit(), &press);
    QCOMPARE(dialog.timeoutEdit()->text(), after);
    QCOMPARE(m_prompts.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(m_prompts.at(0).text, QStringLiteral("It must enter single numbers"));
        QCOMPARE(m_prompts.at(0).buttonsValue, 64);
        QCOMPARE(m_prompts.at(0).title, QString());
    }
    QVERIFY(dialog.isVisible());
}

void TestOptionsDialog::parallelRequestsReachTheSession()
{
    OptionsDialog dialog;
    dialog.parallelBox()->setValue(40);
    QCOMPARE(AppSession::instance().harvestSettings().parallelRequests, 32);
    dialog.parallelBox()->setValue(0);
    QCOMPARE(AppSession::instance().harvestSettings().parallelRequests, 1);
}

QTEST_MAIN(TestOptionsDialog)
#include "test_optionsdialog.moc"
