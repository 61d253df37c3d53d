/*
 * Tests the workbook writer by saving grids, lists and several sheets into a QTemporaryDir and
 * reading the file back through the test support reader, either as JSON rows per sheet or as
 * stored cells with their type and number format. Each test checks the SaveResult (ok, kind,
 * errorText, cutCells) against the cells read back. Most tests also use leftovers to confirm that
 * only the target file is left in the folder. Data-driven slots pair each *_data method with its
 * test of the same name, which pulls one row at a time through QFETCH.
 */
#include "store/workbookwriter.h"
#include "support/workbookreader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace qm::store;

using Rows = QList<QStringList>;
// These declarations let QTest::addColumn and QFETCH carry the list-of-rows type and the column
// kinds as test data.
Q_DECLARE_METATYPE(Rows)
Q_DECLARE_METATYPE(qm::store::ColumnKind)
Q_DECLARE_METATYPE(qm::store::ColumnKinds)

namespace {

// The only worksheet of a workbook as openpyxl reads it.
QJsonArray onlySheet(const QString &path)
{
    // readWorkbook fills this on failure; it is only shown in the warning and is never a test
    // failure by itself.
    QString error;
    const QJsonObject book = qm::testing::readWorkbook(path, &error);
    // A count other than one only warns, so the failure shows up later as a mismatch in the
    // caller's QCOMPARE.
    if (book.size() != 1)
        qWarning("workbook %s: %d sheets, %s", qPrintable(path), int(book.size()),
                 qPrintable(error));
    // An empty book gives an empty array, so the caller's comparison fails instead of
    // dereferencing a missing sheet.
    return book.isEmpty() ? QJsonArray() : book.begin().value().toArray();
}

// Returns every other file in the folder; an empty list means the save left no temporary or side
// files beside the one it wrote.
QStringList leftovers(const QTemporaryDir &dir, const QString &keep)
{
    // Hidden is included so that dot-prefixed temporary files are counted too.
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
        using enum ColumnKind;
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<ColumnKinds>("columns");
        QTest::addColumn<QJsonArray>("expected");
        // "12,5" in a Number column is stored as the number 12.5.
        QTest::newRow("decimal comma becomes a number with a dot")
            << Rows{{QStringLiteral("12,5")}} << ColumnKinds{Number}
            << QJsonArray{QJsonArray{12.5}};
        QTest::newRow("whole and negative numbers")
            << Rows{{QStringLiteral("7"), QStringLiteral("-3"), QStringLiteral("0,25")}}
            << ColumnKinds{Number, Number, Percent} << QJsonArray{QJsonArray{7, -3, 0.25}};
        // "a,b" is not a number, but its comma is still replaced, so it is stored as the text
        // "a.b"; the Text column is left as written.
        QTest::newRow("comma in text becomes a dot, stays text")
            << Rows{{QStringLiteral("a,b"), QStringLiteral("diseño web")}}
            << ColumnKinds{Number, Text}
            << QJsonArray{QJsonArray{QStringLiteral("a.b"), QStringLiteral("diseño web")}};
        // "007" would lose its zero and the 16-digit run its precision as numbers, so both stay
        // text even in a Number column.
        QTest::newRow("leading zero and long digit runs stay text in a number column")
            << Rows{{QStringLiteral("007"), QStringLiteral("1234567890123456")}}
            << ColumnKinds{Number, Number}
            << QJsonArray{QJsonArray{QStringLiteral("007"), QStringLiteral("1234567890123456")}};
        // Only two kinds are given, so the third cell "3" has no kind and stays text.
        QTest::newRow("numbers in text columns and past the known columns stay text")
            << Rows{{QStringLiteral("2024"), QStringLiteral("12,5"), QStringLiteral("3")}}
            << ColumnKinds{Text, Number}
            << QJsonArray{QJsonArray{QStringLiteral("2024"), 12.5, QStringLiteral("3")}};
        // The grid writer takes no header count, so "Density" and "%" stay text only because they
        // do not read as numbers.
        QTest::newRow("two header rows and three data rows give five rows")
            << Rows{{QStringLiteral("Keyword"), QStringLiteral("Density")},
                    {QStringLiteral("word"), QStringLiteral("%")},
                    {QStringLiteral("seo"), QStringLiteral("1,5")},
                    {QStringLiteral("web"), QStringLiteral("2")},
                    {QStringLiteral("site"), QStringLiteral("0")}}
            << ColumnKinds{Text, Number}
            << QJsonArray{QJsonArray{QStringLiteral("Keyword"), QStringLiteral("Density")},
                          QJsonArray{QStringLiteral("word"), QStringLiteral("%")},
                          QJsonArray{QStringLiteral("seo"), 1.5},
                          QJsonArray{QStringLiteral("web"), 2},
                          QJsonArray{QStringLiteral("site"), 0}};
    }
    void gridCells()
    {
        QFETCH(Rows, rows);
        QFETCH(ColumnKinds, columns);
        QFETCH(QJsonArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grid.xlsx"));
        // The column kinds decide, column by column, which cells may become numbers.
        const SaveResult result = saveGridAsWorkbook(path, rows, columns);
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        // A successful save also carries an empty error text, not only ok().
        QVERIFY(result.errorText().isEmpty());
        QCOMPARE(onlySheet(path), expected);
        // The temporary file used to write the workbook must be gone after a successful save.
        QCOMPARE(leftovers(dir, QStringLiteral("grid.xlsx")), QStringList());
    }

    // What a cell's text becomes, by the meaning of its column, read back with its stored
    // type and number format.
    void gridCellTypes_data()
    {
        using enum ColumnKind;
        QTest::addColumn<QString>("text");
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<QJsonValue>("value");
        // An empty format means the cell must be stored as text; otherwise it must be a number
        // with this format.
        QTest::addColumn<QString>("format"); // empty: stored as text

        const QString percent = QStringLiteral("0.00%");
        const QString general = QStringLiteral("General");
        QTest::newRow("keyword 2024 stays text")
            << u"2024"_s << Text << QJsonValue(u"2024"_s) << QString();
        QTest::newRow("count 2024 is a number")
            << u"2024"_s << Number << QJsonValue(2024) << general;
        // A percentage is stored as a fraction: 13.51% becomes 13.51 / 100 = 0.1351, shown with
        // the "0.00%" format.
        QTest::newRow("percentage is a fraction with a percent format")
            << u"13.51%"_s << Percent << QJsonValue(0.1351) << percent;
        QTest::newRow("decimal comma percentage")
            << u"13,51%"_s << Percent << QJsonValue(0.1351) << percent;
        // Grouping separators are removed before the division: 1,234.50% reads as 1234.50, and
        // 1234.50 / 100 = 12.345.
        QTest::newRow("English grouping: 1,234.50%")
            << u"1,234.50%"_s << Percent << QJsonValue(12.345) << percent;
        QTest::newRow("German grouping: 1.234,50%")
            << u"1.234,50%"_s << Percent << QJsonValue(12.345) << percent;
        // The French form separates thousands with a narrow no-break space (U+202F), not an ASCII
        // space.
        QTest::newRow("French grouping: 1 234,50%")
            << u"1\u202F234,50%"_s << Percent << QJsonValue(12.345) << percent;
        QTest::newRow("whole percentage and negative one")
            << u"-12%"_s << Percent << QJsonValue(-0.12) << percent;
        // Without a percent sign, a cell in a Percent column is not divided by 100 and keeps the
        // General format.
        QTest::newRow("plain number in a percent column stays as it reads")
            << u"0"_s << Percent << QJsonValue(0) << general;
        QTest::newRow("percentage in a number column stays text")
            << u"13.51%"_s << Number << QJsonValue(u"13.51%"_s) << QString();
        QTest::newRow("percentage in a text column stays text")
            << u"13.51%"_s << Text << QJsonValue(u"13.51%"_s) << QString();
        QTest::newRow("header in a percent column stays text")
            << u"Total percent"_s << Percent << QJsonValue(u"Total percent"_s) << QString();
        // Two dots can be neither a grouping nor a decimal mark, so the cell stays text.
        QTest::newRow("bad grouping stays text")
            << u"1.2.50%"_s << Percent << QJsonValue(u"1.2.50%"_s) << QString();
        QTest::newRow("lone percent sign stays text")
            << u"%"_s << Percent << QJsonValue(u"%"_s) << QString();
        QTest::newRow("address stays text")
            << u"http://h/2024"_s << Number << QJsonValue(u"http://h/2024"_s) << QString();
    }
    void gridCellTypes()
    {
        QFETCH(QString, text);
        QFETCH(ColumnKind, kind);
        QFETCH(QJsonValue, value);
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("typed.xlsx"));
        // The cell sits in the second column, behind a keyword that looks like a number.
        const SaveResult result =
            saveGridAsWorkbook(path, {{QStringLiteral("2024"), text}}, {ColumnKind::Text, kind});
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        const QList<QList<qm::testing::StoredCell>> cells = qm::testing::readWorkbookCells(path);
        QCOMPARE(cells.size(), 1);
        QCOMPARE(cells.first().size(), 2);
        QVERIFY(!cells.first().first().number);
        QCOMPARE(cells.first().first().value, QJsonValue(u"2024"_s));
        const qm::testing::StoredCell &cell = cells.first().at(1);
        // A numeric cell is expected exactly when a format is expected.
        QCOMPARE(cell.number, !format.isEmpty());
        if (format.isEmpty()) {
            QCOMPARE(cell.value, value);
            return;
        }
        QCOMPARE(cell.format, format);
        // The value is compared within 1e-12 because dividing by 100 is inexact; on failure the
        // message prints the stored value to 17 digits.
        QVERIFY2(qAbs(cell.value.toDouble() - value.toDouble()) < 1e-12,
                 qPrintable(QString::number(cell.value.toDouble(), 'g', 17)));
    }

    void listCells_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("columnCount");
        QTest::addColumn<QJsonArray>("expected");
        // The list writer does not convert anything: "1,200" and "12" stay text and the comma is
        // kept.
        QTest::newRow("texts as they are, numbers stay text")
            << Rows{{QStringLiteral("keywords"), QStringLiteral("1,200"), QStringLiteral("12")}}
            << 3
            << QJsonArray{QJsonArray{QStringLiteral("keywords"), QStringLiteral("1,200"),
                                     QStringLiteral("12")}};
        // A row shorter than the column count is padded with empty cells, which are read back as
        // null.
        QTest::newRow("missing sub-items are empty cells")
            << Rows{{QStringLiteral("Title"), QStringLiteral("Home"), QStringLiteral("http://h/")},
                    {QStringLiteral("Author")}}
            << 3
            << QJsonArray{QJsonArray{QStringLiteral("Title"), QStringLiteral("Home"),
                                     QStringLiteral("http://h/")},
                          QJsonArray{QStringLiteral("Author"), QJsonValue(), QJsonValue()}};
        // An empty first cell is still written as an empty cell, so "Second Level" stays in the
        // second column.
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
        // columnCount fixes the width that every row is padded to.
        const SaveResult result = saveListAsWorkbook(path, rows, columnCount);
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        QCOMPARE(onlySheet(path), expected);
    }

    void cutToCellLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString fits(kMaxCellLength, u'a');
        QTest::newRow("at the limit: unchanged") << fits << fits;
        // The marker " [cut]" is six characters, so keeping kMaxCellLength - 6 characters makes
        // the result exactly kMaxCellLength long.
        QTest::newRow("one over: cut, marked, at the limit")
            << fits + u'b' << fits.left(kMaxCellLength - 6) + QStringLiteral(" [cut]");
        // U+1F600 is two UTF-16 halves; the first would be the last character kept.
        const QString beforePair(kMaxCellLength - 7, u'a');
        // The cut would keep kMaxCellLength - 6 characters, and the last of them would be the high
        // half of U+1F600. The whole pair is dropped, so the result is kMaxCellLength - 1 long.
        QTest::newRow("a two-half character is not split")
            << beforePair + QStringLiteral("\U0001F600") + QString(100, u'c')
            << beforePair + QStringLiteral(" [cut]");
    }
    void cutToCellLimit()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString cut = qm::store::cutToCellLimit(text);
        // Sizes are compared first, so a mismatch on these long strings reports two lengths
        // instead of two huge texts.
        QCOMPARE(cut.size(), expected.size());
        QCOMPARE(cut, expected);
        QVERIFY(cut.size() <= kMaxCellLength);
    }

    // A cell over the format's limit no longer loses the whole file: it is cut, counted, and
    // the rest of the workbook is as written.
    void longCellsAreCutAndCounted_data()
    {
        // The grid and list writers must both cut and count long cells the same way.
        QTest::addColumn<bool>("grid");
        QTest::newRow("grid") << true;
        QTest::newRow("list") << false;
    }
    void longCellsAreCutAndCounted()
    {
        QFETCH(bool, grid);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.xlsx"));
        // The page text is longer than a cell can hold, so every cell with it gets cut.
        const QString page = QStringLiteral("meta content ") + QString(50000, u'x');
        const Rows rows{{QStringLiteral("Description"), page, QStringLiteral("http://h/")},
                        {QStringLiteral("Title"), QString(kMaxCellLength, u'y'), page}};
        // Empty column kinds make every grid column text, so grid and list read back the same
        // cells.
        const SaveResult result =
            grid ? saveGridAsWorkbook(path, rows, {}) : saveListAsWorkbook(path, rows, 3);
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        // Only the two page cells count; the cell of exactly kMaxCellLength characters is not cut.
        QCOMPARE(result->cutCells, 2);
        const QString cut = page.left(kMaxCellLength - 6) + QStringLiteral(" [cut]");
        QCOMPARE(
            onlySheet(path),
            (QJsonArray{QJsonArray{QStringLiteral("Description"), cut, QStringLiteral("http://h/")},
                        QJsonArray{QStringLiteral("Title"), QString(kMaxCellLength, u'y'), cut}}));
        QCOMPARE(leftovers(dir, QStringLiteral("long.xlsx")), QStringList());
    }

    void cutCellsWarningNamesTheCount()
    {
        // The warning switches between singular and plural and quotes the " [cut]" marker.
        QVERIFY(qm::store::cutCellsWarning(3).startsWith(QStringLiteral("3 cells were ")));
        QVERIFY(qm::store::cutCellsWarning(1).startsWith(QStringLiteral("1 cell was ")));
        QVERIFY(qm::store::cutCellsWarning(1).contains(QStringLiteral("\" [cut]\"")));
    }

    void emptyPathIsRefused()
    {
        // An empty path is refused with the NoFileName kind before anything is written.
        const SaveResult grid = saveGridAsWorkbook(QString(), {{QStringLiteral("x")}}, {});
        QVERIFY(!grid.ok());
        QCOMPARE(grid.kind(), qm::store::SaveError::NoFileName);
        // The exact message is required, including its leading and trailing spaces.
        QCOMPARE(grid.errorText(), QStringLiteral(" Falta el Path del archivo de Excel "));
        const SaveResult list = saveListAsWorkbook(QString(), {{QStringLiteral("x")}});
        // A SaveResult also works as a boolean, the same as ok().
        QVERIFY(!list);
        QCOMPARE(list.errorText(), QStringLiteral(" Falta el Path del archivo de Excel "));
    }

    void saveReplacesAnExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.xlsx"));
        QVERIFY(saveListAsWorkbook(path, {{QStringLiteral("old")}}).ok());
        // The second save writes over the first file; only the new rows are read back.
        QVERIFY(saveListAsWorkbook(path, {{QStringLiteral("new")}, {QStringLiteral("rows")}}).ok());
        QCOMPARE(onlySheet(path), (QJsonArray{QJsonArray{QStringLiteral("new")},
                                              QJsonArray{QStringLiteral("rows")}}));
        QCOMPARE(leftovers(dir, QStringLiteral("site.xlsx")), QStringList());
    }

    void failedSaveLeavesTheOldFileIntact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
        // This first save creates the file whose bytes must survive the failed save.
        QVERIFY(saveGridAsWorkbook(path, {{QStringLiteral("old"), QStringLiteral("1")}},
                                   {ColumnKind::Text, ColumnKind::Number})
                    .ok());
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray oldBytes = before.readAll();
        before.close();

        // More columns than a worksheet has: the writer fails part way through.
        const Rows tooWide{QStringList(20000, QStringLiteral("x"))};
        // saveListAsWorkbook is called without a column count here.
        const SaveResult result = saveListAsWorkbook(path, tooWide);
        QVERIFY(!result.ok());
        // A failure inside the workbook library has the Workbook kind, and its text contains a " -
        // " separator.
        QCOMPARE(result.kind(), qm::store::SaveError::Workbook);
        QVERIFY2(result.errorText().contains(QStringLiteral(" - ")),
                 qPrintable(result.errorText()));

        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        // The target keeps its old bytes exactly, and the partly written file must not be left
        // beside it.
        QCOMPARE(after.readAll(), oldBytes);
        QCOMPARE(leftovers(dir, QStringLiteral("keep.xlsx")), QStringList());
    }

    // Each sheet under its name with its heading; a formula-like text stays a text.
    void severalSheets()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("audit.xlsx"));
        // "=HYPERLINK(...)" must be read back as text, not as a formula, and "200" also stays
        // text.
        const Rows pages{{QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("200")}};
        const Rows none;
        const SaveResult result = saveSheetsAsWorkbook(
            path, {{QStringLiteral("Pages"),
                    {QStringLiteral("Address"), QStringLiteral("Status")},
                    rowsOf(pages)},
                   {QStringLiteral("Issues"), {QStringLiteral("Issue")}, rowsOf(none)}});
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        QString error;
        const QJsonObject book = qm::testing::readWorkbook(path, &error);
        // QJsonObject sorts its keys, so this checks the sheet names but not their order in the
        // workbook.
        QCOMPARE(book.keys(), (QStringList{QStringLiteral("Issues"), QStringLiteral("Pages")}));
        QCOMPARE(
            book.value(QStringLiteral("Pages")).toArray(),
            (QJsonArray{QJsonArray{QStringLiteral("Address"), QStringLiteral("Status")},
                        QJsonArray{QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("200")}}));
        // A sheet with no rows still gets its heading row.
        QCOMPARE(book.value(QStringLiteral("Issues")).toArray(),
                 (QJsonArray{QJsonArray{QStringLiteral("Issue")}}));
    }

    // A sheet whose rows cannot be read fails the save, and the old file stays.
    void failingSheetLeavesTheOldFileIntact()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
        QVERIFY(saveListAsWorkbook(path, Rows{{QStringLiteral("old")}}).ok());
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray oldBytes = before.readAll();
        before.close();

        const Rows pages{{QStringLiteral("new")}};
        // The source visits one row and then returns false, which the writer must treat as a
        // failed read even after rows have arrived.
        const RowSource broken = [](const RowVisitor &visit) {
            visit({QStringLiteral("half")});
            return false;
        };
        const SaveResult result =
            saveSheetsAsWorkbook(path, {{QStringLiteral("Pages"), {}, rowsOf(pages)},
                                        {QStringLiteral("Links"), {}, broken}});
        QVERIFY(!result.ok());
        // A failing row source has the Source kind, not the Workbook kind.
        QCOMPARE(result.kind(), qm::store::SaveError::Source);
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), oldBytes);
        QCOMPARE(leftovers(dir, QStringLiteral("keep.xlsx")), QStringList());
    }

    void missingFolderFails()
    {
        QTemporaryDir dir;
        // The writer does not create missing folders: it fails with Destination and leaves no file
        // at the path.
        const QString path = dir.filePath(QStringLiteral("no/such/folder/out.xlsx"));
        const SaveResult result = saveGridAsWorkbook(path, {{QStringLiteral("x")}}, {});
        QVERIFY(!result.ok());
        QCOMPARE(result.kind(), qm::store::SaveError::Destination);
        QVERIFY(!result.errorText().isEmpty());
        QVERIFY(!QFile::exists(path));
    }
};

// The test needs a core application but no GUI; the moc output is included because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestWorkbookWriter)
#include "test_workbookwriter.moc"
