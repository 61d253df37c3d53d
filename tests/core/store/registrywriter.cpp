// Writes many values into one registry folder, so tests can run two of these at once.
// Usage: registrywriter FOLDER NAME-PREFIX COUNT
#include "store/registrystore.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    const qm::store::RegistryStore store(arguments.at(1));
    const QString prefix = arguments.at(2);
    const int count = arguments.at(3).toInt();
    for (int i = 0; i < count; ++i) {
        store.writeValue(qm::store::RegistryHive::CurrentUser, QStringLiteral("Software\\Shared"),
                         prefix + QString::number(i), QStringLiteral("%1-%2").arg(prefix).arg(i));
        store.writeValue(qm::store::RegistryHive::LocalMachine,
                         u"Software\\" + prefix + u"\\Level" + QString::number(i % 3),
                         QStringLiteral("N%1").arg(i), i);
    }
    return 0;
}
