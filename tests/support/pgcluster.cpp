/*
 * Runs a throwaway PostgreSQL cluster for tests by driving the installed server programs as child
 * processes. The constructor finds the binaries and notes whether the process runs as root.
 * start() then runs initdb into the temporary folder and pg_ctl start on a freshly probed loopback
 * port, each through run(), which records why a step failed in m_failure. exec() and
 * createDatabase() open short-lived QPSQL connections to that port, so they need a successful
 * start() first. The destructor stops the server with pg_ctl before the member QTemporaryDir is
 * destroyed and removes the folder.
 */
#include "pgcluster.h"

#include <algorithm>
#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

#include <unistd.h>

namespace qm::testing {

namespace {

const QString kSuperuser = QStringLiteral("quillomat");
constexpr uid_t kNobody = 65534;

// The newest installed server's programs, unless QUILLOMAT_PG_BINDIR names them.
QString serverBinaries()
{
    // A named folder wins even if it holds no initdb. Otherwise the version folders are sorted as
    // numbers, so "9" sorts below "16" where a text sort would put it above, and the newest one
    // holding initdb is taken. Names that are not numbers count as 0.
    if (const QString named = qEnvironmentVariable("QUILLOMAT_PG_BINDIR"); !named.isEmpty())
        return named;
    QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QString bin = versions.filePath(*it + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
    }
    // Empty when nothing is found; start() reports that as its failure.
    return {};
}

// Asks the system for a free port by listening on port 0. The probe closes when it goes out of
// scope, which leaves the port free for the server. Returns 0 when listening fails.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

// m_bin may be empty here; start() checks it before using it.
PgCluster::PgCluster() : m_bin(serverBinaries()), m_asNobody(::geteuid() == 0) {}

PgCluster::~PgCluster()
{
    // Only a cluster that start() brought up is stopped. Immediate mode skips a clean shutdown, as
    // the data goes with the folder.
    if (m_running)
        run(binary(QStringLiteral("pg_ctl")),
            {QStringLiteral("stop"), QStringLiteral("-D"),
             m_folder.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-s")});
}

bool PgCluster::isRequired()
{
    return qEnvironmentVariable("QUILLOMAT_REQUIRE_PG") == u"1";
}

QString PgCluster::binary(const QString &name) const
{
    return m_bin + u'/' + name;
}

bool PgCluster::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // The server will not run as root: hand it to an unprivileged user.
    if (m_asNobody) {
        // runuser runs the program as nobody. "--" ends runuser's own options, so the program's
        // arguments pass through unchanged.
        process.setProgram(QStringLiteral("runuser"));
        process.setArguments(QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                         QStringLiteral("--"), program} +
                             arguments);
    } else {
        process.setProgram(program);
        process.setArguments(arguments);
    }
    // Merging stdout and stderr lets the failure text below carry both. The wait allows up to 60
    // seconds. A timeout, crash or non-zero exit replaces m_failure with the program's file name
    // and its output, plus Qt's error text when the program could not start.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_failure = QFileInfo(program).fileName() + QStringLiteral(" failed: ") +
                    QString::fromLocal8Bit(process.readAll()).trimmed();
        if (process.error() == QProcess::FailedToStart)
            m_failure += process.errorString();
        return false;
    }
    return true;
}

bool PgCluster::start()
{
    // Calling start() again on a running cluster does nothing and succeeds.
    if (m_running)
        return true;
    if (m_bin.isEmpty()) {
        m_failure = QStringLiteral("no PostgreSQL server is installed (/usr/lib/postgresql)");
        return false;
    }
    if (!m_folder.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return false;
    }
    // Under root the folder must belong to nobody, or initdb, running as nobody, could not create
    // the data folder inside it. gid_t(-1) leaves the group unchanged.
    if (m_asNobody &&
        ::chown(QFile::encodeName(m_folder.path()).constData(), kNobody, gid_t(-1)) != 0) {
        m_failure = QStringLiteral("cannot give the cluster's folder to nobody");
        return false;
    }
    const QString data = m_folder.filePath(QStringLiteral("data"));
    // Trust authentication lets exec() connect as the superuser without a password. --no-sync
    // skips flushing the new files, as fsync=off does for the server below.
    if (!run(binary(QStringLiteral("initdb")),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), kSuperuser,
              QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}))
        return false;
    // Each of up to three attempts takes a newly probed port, since the probed port is free again
    // once the probe closes and may be taken before pg_ctl binds it. -w makes pg_ctl wait until
    // the server accepts connections, and -k puts the server's Unix socket in the temporary
    // folder.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = freeLoopbackPort();
        // No fsync: the cluster lives only as long as the test.
        const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 "
                                               "-c fsync=off -c full_page_writes=off")
                                    .arg(m_port)
                                    .arg(m_folder.path());
        m_running =
            run(binary(QStringLiteral("pg_ctl")),
                {QStringLiteral("start"), QStringLiteral("-w"), QStringLiteral("-s"),
                 QStringLiteral("-D"), data, QStringLiteral("-l"),
                 m_folder.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options});
    }
    // Appends up to the last 2000 bytes of the server log to the reason run() gave.
    if (!m_running) {
        QFile log(m_folder.filePath(QStringLiteral("server.log")));
        if (log.open(QIODevice::ReadOnly))
            m_failure += u'\n' + QString::fromLocal8Bit(log.readAll().right(2000));
    }
    return m_running;
}

QString PgCluster::address(const QString &database) const
{
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3")
        .arg(kSuperuser)
        .arg(m_port)
        .arg(database);
}

bool PgCluster::exec(const QString &database, const QString &sql, QString *error)
{
    // Each call opens its own connection under a unique name such as "pgcluster-0", so concurrent
    // calls never reuse a connection name; the counter is atomic for that reason.
    static QAtomicInteger<int> counter;
    const QString name = QStringLiteral("pgcluster-%1").arg(counter.fetchAndAddRelaxed(1));
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(kSuperuser);
        db.setDatabaseName(database);
        // error receives the open failure or the statement failure; it is left untouched on
        // success.
        if (db.open()) {
            QSqlQuery query(db);
            done = query.exec(sql);
            if (!done && error)
                *error = query.lastError().text();
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

QString PgCluster::createDatabase(const QString &name)
{
    // Fails without trying when the cluster is not running, and leaves m_failure unchanged in that
    // case. Otherwise CREATE DATABASE runs in the built-in postgres database, with any error
    // written into m_failure, and the new database's address is returned.
    if (!m_running || !exec(QStringLiteral("postgres"),
                            QStringLiteral("CREATE DATABASE \"%1\"").arg(name), &m_failure))
        return {};
    return address(name);
}

} // namespace qm::testing
