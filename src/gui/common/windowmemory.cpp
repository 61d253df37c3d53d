/*
 * Saves a window's inside rectangle and maximised flag to the current user's hive in the registry
 * store when the window closes, and puts them back when the memory object is built. The
 * constructor installs the object as the window's event filter and runs restore at once, so
 * restored() reports the result of that first attempt. The values live as five integers under a
 * key made from the window's object name, and restore uses them only when all four numbers of the
 * rectangle read back as integers.
 */
#include "gui/common/windowmemory.h"

#include "store/registrystore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qm::gui {

namespace {

const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kMaximised = QStringLiteral("Maximized");

} // namespace

WindowMemory::WindowMemory(QWidget &window, const store::RegistryStore &registry)
    : QObject(&window), m_window(window), m_registry(registry)
{
    window.installEventFilter(this);
    m_restored = restore();
}

// Windows with the same object name, including an empty one, share one key and so share one kept
// place.
QString WindowMemory::keyFor(const QWidget &window)
{
    return QStringLiteral("Software\\Vandrel\\Quillomat\\Windows\\") + window.objectName();
}

bool WindowMemory::restore()
{
    const QString key = keyFor(m_window);
    const auto number = [&](const QString &name, int *value) {
        const QVariant read = m_registry.readValue(store::RegistryHive::CurrentUser, key, name);
        if (read.typeId() != QMetaType::Int)
            return false;
        *value = read.toInt();
        return true;
    };
    // Reset first, so that every early return below leaves placeRestored false.
    m_placeRestored = false;
    int left = 0, top = 0, width = 0, height = 0, maximised = 0;
    // A missing or non-integer value, or a zero or negative size, means nothing is restored. The
    // maximised flag alone is optional and stays 0 when it is absent.
    if (!number(kLeft, &left) || !number(kTop, &top) || !number(kWidth, &width) ||
        !number(kHeight, &height) || width <= 0 || height <= 0)
        return false;
    number(kMaximised, &maximised);
    const QScreen *screen =
        m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect room = screen->availableGeometry();
    const QRect kept(left, top, width, height);
    // Example: a kept 2000 by 1200 on a free area of 1920 by 1040, with a minimum of 400 by 300,
    // gives 1920 by 1040. Because the kept rectangle does not fit the area, only that size is
    // applied.
    const QSize size = kept.size().boundedTo(room.size()).expandedTo(m_window.minimumSize());
    // A place on a screen that is gone (or another one) is not put back. The place kept is
    // that of the window's inside, as the frame is drawn around it.
    m_placeRestored = room.contains(kept);
    if (m_placeRestored)
        m_window.setGeometry(QRect(kept.topLeft(), size));
    else
        m_window.resize(size);
    if (maximised != 0)
        m_window.setWindowState(m_window.windowState() | Qt::WindowMaximized);
    return true;
}

void WindowMemory::save() const
{
    const QString key = keyFor(m_window);
    // A maximised window keeps the place it returns to.
    const QRect normal = m_window.isMaximized() ? m_window.normalGeometry() : m_window.geometry();
    const auto write = [&](const QString &name, int value) {
        m_registry.writeValue(store::RegistryHive::CurrentUser, key, name, value);
    };
    write(kLeft, normal.x());
    write(kTop, normal.y());
    write(kWidth, normal.width());
    write(kHeight, normal.height());
    write(kMaximised, m_window.isMaximized() ? 1 : 0);
}

bool WindowMemory::eventFilter(QObject *watched, QEvent *event)
{
    // The close is only observed: the base call's result is passed on, so the window still closes.
    if (watched == &m_window && event->type() == QEvent::Close)
        save();
    return QObject::eventFilter(watched, event);
}

} // namespace qm::gui
