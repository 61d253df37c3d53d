#include "store/workbookwriter.h"
#include "support/workbookreader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace qm::store;

using Rows = QList<QStringList>;
Q_DECLARE_METATYPE(Rows)

namespace {

// The only worksheet of a workbook as openpyxl reads it.
QJsonArray onlySheet(const QString &path)
{
    QString error;
    const QJsonObject book = qm::testing::readWorkbook(path, &error);
    if (book.size() != 1)
        qWarning("workbook %s: %d sheets, %s", qPrintable(path), int(book.size()),
                 qPrintable(error));
    return book.isEmpty() ? QJsonArray() : book.begin().value().toArray();
}

QStringList leftovers(const QTemporaryDir &dir, const QString &keep)
{
    QStringList names =
        QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(keep);
    return names;
}

} // namespace

class TestWorkbookWriter : public QObject
{
    Q_OBJECT

private slots:
    void gridCells_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QJsonArray>("expected");
        QTest::newRow("decimal comma becomes a number with a dot")
            << Rows{{QStringLiteral("12,5")}} << QJsonArray{QJsonArray{12.5}};
        QTest::newRow("whole and negative numbers")
            << Rows{{QStringLiteral("7"), QStringLiteral("-3"), QStringLiteral("0,25")}}
            << QJsonArray{QJsonArray{7, -3, 0.25}};
        QTest::newRow("comma in text becomes a dot, stays text")
            << Rows{{QStringLiteral("a,b"), QStringLiteral("diseño web")}}
            << QJsonArray{QJsonArray{QStringLiteral("a.b"), QStringLiteral("diseño web")}};
        QTest::newRow("leading zero and long digit runs stay text")
            << Rows{{QStringLiteral("007"), QStringLiteral("1234567890123456")}}
            << QJsonArray{QJsonArray{QStringLiteral("007"), QStringLiteral("1234567890123456")}};
        QTest::newRow("two header rows and three data rows give five rows")
            << Rows{{QStringLiteral("Keyword"), QStringLiteral("Density")},
                    {QStringLiteral("word"), QStringLiteral("%")},
                    {QStringLiteral("seo"), QStringLiteral("1,5")},
                    {QStringLiteral("web"), QStringLiteral("2")},
                    {QStringLiteral("site"), QStringLiteral("0")}}
            << QJsonArray{QJsonArray{QStringLiteral("Keyword"), QStringLiteral("Density")},
                          QJsonArray{QStringLiteral("word"), QStringLiteral("%")},
                          QJsonArray{QStringLiteral("seo"), 1.5},
                          QJsonArray{QStringLiteral("web"), 2},
                          QJsonArray{QStringLiteral("site"), 0}};
    }
    void gridCells()
    {
        QFETCH(Rows, rows);
        QFETCH(QJsonArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
        const WorkbookSaveResult result = saveGridAsWorkbook(path, rows);
        QVERIFY2(result.saved, qPrintable(result.message));
        QVERIFY(result.message.isEmpty());
        QCOMPARE(onlySheet(path), expected);
        QCOMPARE(leftovers(dir, QStringLiteral("grid.xlsx")), QStringList());
    }

    void listCells_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("columnCount");
        QTest::addColumn<QJsonArray>("expected");
        QTest::newRow("texts as they are, numbers stay text")
            << Rows{{QStringLiteral("keywords"), QStringLiteral("1,200"), QStringLiteral("12")}}
            << 3
            << QJsonArray{QJsonArray{QStringLiteral("keywords"), QStringLiteral("1,200"),
                                     QStringLiteral("12")}};
        QTest::newRow("missing sub-items are empty cells")
            << Rows{{QStringLiteral("Title"), QStringLiteral("Home"), QStringLiteral("http://h/")},
                    {QStringLiteral("Author")}}
            << 3
            << QJsonArray{QJsonArray{QStringLiteral("Title"), QStringLiteral("Home"),
                                     QStringLiteral("http://h/")},
                          QJsonArray{QStringLiteral("Author"), QJsonValue(), QJsonValue()}};
        QTest::newRow("separator row keeps its empty first cell")
            << Rows{{QString(), QStringLiteral("Second Level"), QString()},
                    {QStringLiteral("Title"), QStringLiteral("A"),
                     QStringLiteral("http://h/a.html")}}
            << 3
            << QJsonArray{QJsonArray{QJsonValue(), QStringLiteral("Second Level"), QJsonValue()},
                          QJsonArray{QStringLiteral("Title"), QStringLiteral("A"),
                                     QStringLiteral("http://h/a.html")}};
    }
    void listCells()
    {
        QFETCH(Rows, rows);
        QFETCH(int, columnCount);
        QFETCH(QJsonArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xlsx"));
        const WorkbookSaveResult result = saveListAsWorkbook(path, rows, columnCount);
        QVERIFY2(result.saved, qPrintable(result.message));
        QCOMPARE(onlySheet(path), expected);
    }

    void emptyPathIsRefused()
    {
        const WorkbookSaveResult grid = saveGridAsWorkbook(QString(), {{QStringLiteral("x")}});
        QVERIFY(!grid.saved);
        QCOMPARE(grid.message, QStringLiteral(" Falta el Path del archivo de Excel "));
        const WorkbookSaveResult list = saveListAsWorkbook(QString(), {{QStringLiteral("x")}});
        QVERIFY(!list);
        QCOMPARE(list.message, QStringLiteral(" Falta el Path del archivo de Excel "));
    }

    void saveReplacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.xlsx"));
        QVERIFY(saveListAsWorkbook(path, {{QStringLiteral("old")}}).saved);
        QVERIFY(
            saveListAsWorkbook(path, {{QStringLiteral("new")}, {QStringLiteral("rows")}}).saved);
        QCOMPARE(onlySheet(path), (QJsonArray{QJsonArray{QStringLiteral("new")},
                                              QJsonArray{QStringLiteral("rows")}}));
        QCOMPARE(leftovers(dir, QStringLiteral("site.xlsx")), QStringList());
    }

    void failedSaveLeavesTheOldFileIntact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
        QVERIFY(saveGridAsWorkbook(path, {{QStringLiteral("old"), QStringLiteral("1")}}).saved);
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray oldBytes = before.readAll();
        before.close();

        // More columns than a worksheet has: the writer fails part way through.
        const Rows tooWide{QStringList(20000, QStringLiteral("x"))};
        const WorkbookSaveResult result = saveListAsWorkbook(path, tooWide);
        QVERIFY(!result.saved);
        QVERIFY2(result.message.contains(QStringLiteral(" - ")), qPrintable(result.message));

        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), oldBytes);
        QCOMPARE(leftovers(dir, QStringLiteral("keep.xlsx")), QStringList());
    }

    void missingFolderFails()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("no/such/folder/out.xlsx"));
        const WorkbookSaveResult result = saveGridAsWorkbook(path, {{QStringLiteral("x")}});
        QVERIFY(!result.saved);
        QVERIFY(!result.message.isEmpty());
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestWorkbookWriter)
#include "test_workbookwriter.moc"
