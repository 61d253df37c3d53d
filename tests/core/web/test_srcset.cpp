/*
 * One data-driven slot feeds srcset strings and the expected address lists to srcsetUrls. The rows
 * cover separators, commas that belong to an address, parenthesised descriptors and which
 * descriptors are valid.
 */
#include "web/srcset.h"

#include <QTest>

using qm::web::srcsetUrls;

// A srcset attribute read as a browser reads it: the candidates' addresses, and only those
// whose descriptors are valid.
class TestSrcset : public QObject
{
    Q_OBJECT

private slots:
    void candidates_data()
    {
        QTest::addColumn<QString>("srcset");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one, no descriptor") << u"a.png"_qs << QStringList{u"a.png"_qs};
        QTest::newRow("densities")
            << u"a.png 1x, b.png 2x"_qs << QStringList{u"a.png"_qs, u"b.png"_qs};
        QTest::newRow("widths, no spaces after commas")
            << u"a.png 100w,b.png 200w"_qs << QStringList{u"a.png"_qs, u"b.png"_qs};
        QTest::newRow("blanks and stray commas")
            << u" \n, a.png  1.5x ,,, b.png\t"_qs << QStringList{u"a.png"_qs, u"b.png"_qs};
        // A comma inside an address stays part of it. Only trailing commas end the address, and
        // they are stripped, as the next row shows.
        QTest::newRow("comma inside the address")
            << u"img,v=1.png 1x, b.png 2x"_qs << QStringList{u"img,v=1.png"_qs, u"b.png"_qs};
        QTest::newRow("address ending in commas")
            << u"a.png,, b.png 2x"_qs << QStringList{u"a.png"_qs, u"b.png"_qs};
        // A comma inside parentheses does not split candidates, so (x, y) joins a.png's
        // descriptors and makes them invalid.
        QTest::newRow("comma inside parentheses")
            << u"a.png 1x (x, y), b.png"_qs << QStringList{u"b.png"_qs};
        QTest::newRow("width and height") << u"a.png 100w 50h"_qs << QStringList{u"a.png"_qs};
        // Two densities, a zero width, an unknown unit, a lone height and a negative density each
        // invalidate their candidate. 1e1x is a valid number, ten.
        QTest::newRow("invalid descriptors dropped")
            << u"a.png 1x 2x, b.png 0w, c.png 2q, d.png 50h, e.png -1x, f.png 1e1x"_qs
            << QStringList{u"f.png"_qs};
        // A value holding only blanks and commas yields no addresses.
        QTest::newRow("empty") << u"  , "_qs << QStringList{};
    }

    void candidates()
    {
        QFETCH(QString, srcset);
        QFETCH(QStringList, expected);
        QCOMPARE(srcsetUrls(srcset), expected);
    }
};

QTEST_GUILESS_MAIN(TestSrcset)
#include "test_srcset.moc"
