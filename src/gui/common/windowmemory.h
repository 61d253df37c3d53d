#pragma once

#include "store/registrystore.h"

#include <QObject>

class QWidget;

namespace qm::gui {

// Keeps a window's size, position and maximised state between starts, in the registry store
// under Software\Vandrel\Quillomat\Windows\<the window's object name>. What was kept is put
// back only where it fits the screen the window opens on; the size alone where only it fits.
class WindowMemory : public QObject
{
    Q_OBJECT
public:
    // Restores the window now and saves it each time it closes. Lives as long as the window.
    WindowMemory(QWidget &window, const store::RegistryStore &registry);

    // True when something kept was put back.
    bool restore();
    // What the restore made when the memory was made.
    bool restored() const { return m_restored; }
    // Whether that restore put the window back in its kept place (not only its size).
    bool placeRestored() const { return m_placeRestored; }
    void save() const;

    static QString keyFor(const QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    const store::RegistryStore m_registry;
    bool m_restored = false;
    bool m_placeRestored = false;
};

} // namespace qm::gui
