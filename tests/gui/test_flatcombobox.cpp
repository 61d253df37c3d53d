/*
 * Exercises FlatComboBox, a QComboBox subclass that switches between numbered combo styles,
 * selects by list index only when the list has items, holds its height at that of one plain combo
 * box and reports a Look that follows hover and the enabled state. Each slot builds its own box,
 * so no state carries from one test to the next. The height and hover tests need a shown, exposed
 * window and real mouse moves, which is why they wait for exposure and poll with QTRY.
 */
#include "gui/common/flatcombobox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using qm::gui::FlatComboBox;

class TestFlatComboBox : public QObject
{
    Q_OBJECT
private slots:
    void switchingStyleKeepsItemsAndDropsText_data();
    void switchingStyleKeepsItemsAndDropsText();
    void listIndexOnEmptyListIsIgnored();
    void listIndexSelectsOnFilledList();
    void heightStaysThatOfOneComboBox();
    void borderRisesUnderMouseAndGreysWhenDisabled();
};

// Styles go by number here. The row names pair 0 with the drop-down combo, 1 with the simple combo
// and 2 with the drop-down list, and only the list style is expected to leave the box uneditable.
void TestFlatComboBox::switchingStyleKeepsItemsAndDropsText_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("editableAfter");
    QTest::newRow("drop-down combo to drop-down list") << 0 << 2 << false;
    QTest::newRow("drop-down combo to simple combo") << 0 << 1 << true;
    QTest::newRow("drop-down list to drop-down combo") << 2 << 0 << true;
}

void TestFlatComboBox::switchingStyleKeepsItemsAndDropsText()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, editableAfter);
    FlatComboBox box;
    box.setComboStyle(from);
    box.addItems({QStringLiteral("10"), QStringLiteral("25"), QStringLiteral("50")});
    // An editable style takes typed text; the list style cannot, so a row is picked instead.
    // Either way the current text is non-empty before the switch, so the last check shows that the
    // switch itself cleared it.
    if (box.isEditable())
        box.setEditText(QStringLiteral("typed"));
    else
        box.setListIndex(1);
    QVERIFY(!box.currentText().isEmpty());

    box.setComboStyle(to);

    QCOMPARE(box.comboStyle(), to);
    QCOMPARE(box.isEditable(), editableAfter);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.itemText(0), QStringLiteral("10"));
    QCOMPARE(box.itemText(2), QStringLiteral("50"));
    // The items survive the style change, but the current text, typed or picked, does not.
    QCOMPARE(box.currentText(), QString());
}

void TestFlatComboBox::listIndexOnEmptyListIsIgnored()
{
    FlatComboBox box;
    // The default style is editable, since the typed text is still read back below. Indexes 0 and
    // 3 are both out of range for an empty list.
    box.setEditText(QStringLiteral("http://host"));
    QSignalSpy changed(&box, &QComboBox::currentIndexChanged);
    box.setListIndex(0);
    box.setListIndex(3);
    QCOMPARE(box.listIndex(), -1);
    QCOMPARE(box.currentText(), QStringLiteral("http://host"));
    // No signal at all shows that the ignored calls did not reach QComboBox's own selection
    // either.
    QCOMPARE(changed.count(), 0);
}

void TestFlatComboBox::listIndexSelectsOnFilledList()
{
    FlatComboBox box;
    box.setComboStyle(FlatComboBox::kDropDownList);
    box.addItems({QStringLiteral("a"), QStringLiteral("b")});
    box.setListIndex(1);
    QCOMPARE(box.listIndex(), 1);
    QCOMPARE(box.currentText(), QStringLiteral("b"));
}

void TestFlatComboBox::heightStaysThatOfOneComboBox()
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *box = new FlatComboBox(&host);
    // Stretch 1 in a 400-pixel-high host would grow an ordinary widget; the box must keep to one
    // combo's height.
    layout->addWidget(box, 1);
    host.resize(300, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The reference height comes from a plain QComboBox's size hint, so the test follows the
    // platform style rather than a fixed pixel count.
    const int oneCombo = QComboBox().sizeHint().height();
    QCOMPARE(box->height(), oneCombo);
    // A direct resize to four times that height is undone as well.
    box->resize(box->width(), oneCombo * 4);
    QCOMPARE(box->height(), oneCombo);
    box->setComboStyle(FlatComboBox::kDropDownList);
    // In the list style the height matches the box's own QComboBox size hint, which need not equal
    // the plain combo's.
    QCOMPARE(box->height(), box->QComboBox::sizeHint().height());
}

void TestFlatComboBox::borderRisesUnderMouseAndGreysWhenDisabled()
{
    QWidget host;
    host.resize(300, 120);
    auto *box = new FlatComboBox(&host);
    box->setGeometry(10, 10, 200, box->height());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The point (250, 100) lies outside the box, so the look starts out Normal before the hover.
    QTest::mouseMove(&host, QPoint(250, 100));
    QTRY_COMPARE(box->look(), FlatComboBox::Look::Normal);
    // Hovering the line edit inside the box, rather than the box itself, still has to count as
    // Hot.
    QTest::mouseMove(box->lineEdit(), QPoint(5, 5));
    QTRY_COMPARE(box->look(), FlatComboBox::Look::Hot);
    const QImage hot = box->grab().toImage();
    QTest::mouseMove(&host, QPoint(250, 100));
    QTRY_COMPARE(box->look(), FlatComboBox::Look::Normal);
    const QImage flat = box->grab().toImage();
    // The two images differ, so the raised border is really drawn and not only reported by look().
    QVERIFY(hot != flat);
    box->setEnabled(false);
    // Disabling changes the look at once, with no event loop turn needed.
    QCOMPARE(box->look(), FlatComboBox::Look::Disabled);
    // The mouse over the box draws the raised border whatever its state.
    QTest::mouseMove(&host, box->geometry().center());
    QTRY_COMPARE(box->look(), FlatComboBox::Look::Hot);
    QTest::mouseMove(&host, QPoint(250, 100));
    QTRY_COMPARE(box->look(), FlatComboBox::Look::Disabled);
}

QTEST_MAIN(TestFlatComboBox)
#include "test_flatcombobox.moc"
