#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qm::testing {

// A private PostgreSQL cluster in a temporary folder, on a loopback port, for the tests of the
// server store: made by initdb, started by pg_ctl and stopped (the folder removed) when this
// goes. The server refuses to run as root, so under root (CI) it runs as the user "nobody",
// which owns the folder. Connections are trusted on loopback, as the user "quillomat".
class PgCluster
{
public:
    PgCluster();
    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

    // Makes and starts the cluster; false with failure() saying why.
    bool start();
    bool isRunning() const { return m_running; }
    const QString &failure() const { return m_failure; }
    int port() const { return m_port; }

    // A new empty database; its postgresql:// address, empty when it could not be made.
    QString createDatabase(const QString &name);
    // The address of a database made before.
    QString address(const QString &database) const;
    // Runs one statement as the cluster's superuser in database; false when it fails.
    bool exec(const QString &database, const QString &sql, QString *error = nullptr);

    // True when a test that cannot start a cluster must fail rather than skip
    // (QUILLOMAT_REQUIRE_PG=1, as CI sets it).
    static bool isRequired();

private:
    bool run(const QString &program, const QStringList &arguments);
    QString binary(const QString &name) const;

    QTemporaryDir m_folder;
    QString m_bin;
    QString m_failure;
    int m_port = 0;
    bool m_running = false;
    bool m_asNobody = false;
};

} // namespace qm::testing

// Starts the cluster, or fails (QUILLOMAT_REQUIRE_PG=1) or skips the test that needs it.
#define QM_REQUIRE_CLUSTER(cluster)                                                                \
    do {                                                                                           \
        if (!(cluster).isRunning() && !(cluster).start()) {                                        \
            if (qm::testing::PgCluster::isRequired())                                              \
                QFAIL(                                                                             \
                    qPrintable(QStringLiteral("no PostgreSQL cluster: ") + (cluster).failure()));  \
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL cluster: ") + (cluster).failure()));    \
        }                                                                                          \
    } while (false)
