/*
 * The tests check the fixed set of meta-type boxes with their captions and tags, which boxes a new
 * MetaTypeFilter starts with, and isDefaultTag. They also check filterMatch: a checked named box
 * passes its own name in any letter case. The Other box passes any name that is not a named type,
 * and with filter text only those names beginning with it, again in any case. Filter text does
 * nothing unless Other is checked.
 */
#include "harvest/metatypefilter.h"

#include <QTest>

using namespace qm::harvest;
using namespace Qt::StringLiterals;

namespace {

// These are the box indexes in the order metaTypeBoxes lists them, and the tests pass them to
// setChecked and isChecked.
enum Box
{
    Title,
    Author,
    Rating,
    Abstract,
    Language,
    Generator,
    Classification,
    Description,
    Other
};

} // namespace

class TestMetaTypeFilter : public QObject
{
    Q_OBJECT

private slots:
    void boxesAsTheyStart()
    {
        QStringList captions;
        QList<int> checked;
        QStringList tags;
        for (const MetaTypeBox &box : metaTypeBoxes()) {
            captions.append(box.caption);
            tags.append(box.tag);
        }
        const MetaTypeFilter filter;
        for (int i = 0; i < kMetaTypeBoxCount; ++i) {
            if (filter.isChecked(i))
                checked.append(i);
        }
        QCOMPARE(captions, (QStringList{u"Title"_s, u"Author"_s, u"Rating"_s, u"Abstract"_s,
                                        u"Language"_s, u"Generator"_s, u"Classification"_s,
                                        u"Description"_s, u"Other metatags:"_s}));
        // A new filter checks only Title and Description.
        QCOMPARE(checked, (QList<int>{Title, Description}));
        // Exactly one box, the Other box, carries the tag "1337".
        QCOMPARE(tags.indexOf(u"1337"_s), int(Other));
        QCOMPARE(tags.count(u"1337"_s), 1);
        QVERIFY(filter.filterText().isEmpty());
    }

    void isDefaultTag_data()
    {
        // A named type must equal the whole name, with letter case ignored. Keywords, the Other
        // box's caption, prefixes and the empty name are not named types.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Title") << u"Title"_s << true;
        QTest::newRow("description in lower case") << u"description"_s << true;
        QTest::newRow("CLASSIFICATION in capitals") << u"CLASSIFICATION"_s << true;
        QTest::newRow("keywords is no named type") << u"keywords"_s << false;
        QTest::newRow("the other box's caption is no named type") << u"Other metatags:"_s << false;
        QTest::newRow("prefix of a named type") << u"Desc"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void isDefaultTag()
    {
        QFETCH(QString, name);
        QFETCH(bool, expected);
        QCOMPARE(qm::harvest::isDefaultTag(name), expected);
    }

    void filterMatch_data()
    {
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QString>("filterText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("expected");
        const QList<int> start{Title, Description};
        const QList<int> other{Other};
        QTest::newRow("start: title passes") << start << QString() << u"TITLE"_s << true;
        QTest::newRow("start: description passes")
            << start << QString() << u"description"_s << true;
        QTest::newRow("start: author is hidden") << start << QString() << u"Author"_s << false;
        QTest::newRow("start: robots is hidden") << start << QString() << u"robots"_s << false;
        QTest::newRow("author box checked")
            << QList<int>{Author} << QString() << u"author"_s << true;
        QTest::newRow("other, empty filter: any other name")
            << other << QString() << u"robots"_s << true;
        QTest::newRow("other, empty filter: never a named type")
            << other << QString() << u"Title"_s << false;
        QTest::newRow("other with filter: name begins with it")
            << other << u"ROB"_s << u"robots"_s << true;
        QTest::newRow("other with filter: name only contains it")
            << other << u"bots"_s << u"robots"_s << false;
        QTest::newRow("other with filter: named type stays out")
            << other << u"Desc"_s << u"Description"_s << false;
        QTest::newRow("other and title: title passes by its own box")
            << QList<int>{Title, Other} << u"x"_s << u"title"_s << true;
        QTest::newRow("nothing checked") << QList<int>{} << QString() << u"Title"_s << false;
        QTest::newRow("filter text alone does nothing")
            << QList<int>{} << u"rob"_s << u"robots"_s << false;
    }
    void filterMatch()
    {
        QFETCH(QList<int>, checked);
        QFETCH(QString, filterText);
        QFETCH(QString, name);
        QFETCH(bool, expected);
        MetaTypeFilter filter;
        // Every box is set explicitly, so the starting Title and Description checks do not carry
        // into a case.
        for (int i = 0; i < kMetaTypeBoxCount; ++i)
            filter.setChecked(i, checked.contains(i));
        filter.setFilterText(filterText);
        QCOMPARE(filter.filterMatch(name), expected);
    }
};

// Nothing here needs an application object.
QTEST_APPLESS_MAIN(TestMetaTypeFilter)
#include "test_metatypefilter.moc"
