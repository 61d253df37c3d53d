/*
 * Checks how a message-box request is built from its text, a numeric style value, a title and the
 * application's name. The style value is split into buttons, icon and default button. Escapes in
 * the text are expanded, and an empty or blank title falls back to the application's name.
 */
#include "text/messagebox.h"

#include <QTest>

using namespace qm::text;
using namespace Qt::StringLiterals;

// Registering the three enums lets them serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(qm::text::MessageButtons)
Q_DECLARE_METATYPE(qm::text::MessageIcon)
Q_DECLARE_METATYPE(qm::text::MessageDefaultButton)

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void buttonsValue_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<MessageButtons>("buttons");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<MessageDefaultButton>("defaultButton");
        // The style value is a sum. The part below 16 picks the buttons: 0 Ok, 1 OkCancel, 2
        // AbortRetryIgnore, 3 YesNoCancel, 4 YesNo, 5 RetryCancel. 16, 32, 48 and 64 pick the
        // icon, and 256 or 512 make the second or third button the default.
        QTest::newRow("0 is OK with exclamation")
            << 0 << MessageButtons::Ok << MessageIcon::Exclamation << MessageDefaultButton::First;
        QTest::newRow("64 is OK with information")
            << 64 << MessageButtons::Ok << MessageIcon::Information << MessageDefaultButton::First;
        // 292 = 4 + 32 + 256, which gives Yes and No buttons, a question icon and No as the
        // default.
        QTest::newRow("292 is Yes No, question, No default")
            << 292 << MessageButtons::YesNo << MessageIcon::Question
            << MessageDefaultButton::Second;
        QTest::newRow("16 is critical")
            << 16 << MessageButtons::Ok << MessageIcon::Critical << MessageDefaultButton::First;
        // Zero alone gives an exclamation icon, yet a nonzero value with no icon part, such as 1
        // here or 256 below, gives no icon.
        QTest::newRow("1 is OK Cancel without icon")
            << 1 << MessageButtons::OkCancel << MessageIcon::None << MessageDefaultButton::First;
        QTest::newRow("2 abort retry ignore") << 2 << MessageButtons::AbortRetryIgnore
                                              << MessageIcon::None << MessageDefaultButton::First;
        QTest::newRow("3+48+512 yes no cancel, third default")
            << 563 << MessageButtons::YesNoCancel << MessageIcon::Exclamation
            << MessageDefaultButton::Third;
        QTest::newRow("5+64 retry cancel")
            << 69 << MessageButtons::RetryCancel << MessageIcon::Information
            << MessageDefaultButton::First;
        QTest::newRow("256 alone has no icon")
            << 256 << MessageButtons::Ok << MessageIcon::None << MessageDefaultButton::Second;
    }
    void buttonsValue()
    {
        QFETCH(int, value);
        QFETCH(MessageButtons, buttons);
        QFETCH(MessageIcon, icon);
        QFETCH(MessageDefaultButton, defaultButton);
        // The text, title and application name are fixed here because only the style value is
        // under test.
        const MessageBoxRequest request = messageBoxRequest(u"text"_s, value, u"Title"_s, u"App"_s);
        QCOMPARE(request.buttons, buttons);
        QCOMPARE(request.icon, icon);
        QCOMPARE(request.defaultButton, defaultButton);
    }

    void textAndTitle_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("escapes expanded, title kept") << u"Line one\\nLine \\qtwo\\q"_s << u"LOOP"_s
                                                      << u"Line one\r\nLine \"two\""_s << u"LOOP"_s;
        // A title that is empty or only blanks is replaced by the application's name from the last
        // argument. Any other title is kept untrimmed.
        QTest::newRow("empty title is the application's")
            << u"Done"_s << QString() << u"Done"_s << u"Quillomat"_s;
        QTest::newRow("blank title is the application's")
            << u"Done"_s << u"   "_s << u"Done"_s << u"Quillomat"_s;
        QTest::newRow("title with blanks kept as given")
            << u"Done"_s << u" Save "_s << u"Done"_s << u" Save "_s;
    }
    void textAndTitle()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QString, expectedText);
        QFETCH(QString, expectedTitle);
        const MessageBoxRequest request = messageBoxRequest(text, 0, title, u"Quillomat"_s);
        QCOMPARE(request.text, expectedText);
        QCOMPARE(request.title, expectedTitle);
    }
};

QTEST_APPLESS_MAIN(TestMessageBox)
#include "test_messagebox.moc"
