#pragma once

#include <QComboBox>

namespace qm::gui {

// A combo box that looks flat and rises only while the mouse is over it.
// Three styles: 0 editable drop-down, 1 simple (editable, typed text and list), 2 drop-down list.
class FlatComboBox : public QComboBox
{
    Q_OBJECT
public:
    enum Style
    {
        kDropDownCombo = 0,
        kSimpleCombo = 1,
        kDropDownList = 2
    };
    enum class Look
    {
        Normal,
        Hot,
        Disabled
    };

    explicit FlatComboBox(QWidget *parent = nullptr);

    int comboStyle() const { return m_style; }
    // Switches the style: the list items stay, the typed text is dropped.
    void setComboStyle(int style);

    // Selects an item; ignored while the list is empty.
    void setListIndex(int index);
    int listIndex() const { return currentIndex(); }

    // The border drawn right now.
    Look look() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyStyle();
    // The control always has the height of one combo box.
    void keepComboHeight();

    int m_style = kDropDownCombo;
};

} // namespace qm::gui
