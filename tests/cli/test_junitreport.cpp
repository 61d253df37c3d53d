/*
 * Checks that saveJUnitReport writes a file that xmllint accepts against the JUnit schema, and
 * that reads back with a page's text intact even when that text holds control characters, markup
 * signs and a noncharacter.
 */
#include "cli/junitreport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using qm::audit::IssuePage;
using qm::audit::Severity;
using qm::audit::SiteIssue;

// The JUnit file stays well-formed and valid whatever a crawled page's text holds.
class TestJUnitReport : public QObject
{
    Q_OBJECT

private slots:
    void hostileTextStaysText()
    {
        // The anchor mixes the control character U+0001, markup signs, a CDATA terminator and
        // U+FFFF; the expected failure text shows both unrepresentable characters read back as
        // U+FFFD while everything else survives verbatim.
        const QString anchor = QStringLiteral("a\u0001b <x> & \"q\" ]]> \uFFFF end");
        const QList<SiteIssue> issues{
            {u"broken-link"_qs,
             Severity::Error,
             {{u"http://h.test/?a=1&b=<2>"_qs, u"http://h.test/gone"_qs, anchor}}},
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(u"junit.xml"_qs);
        QVERIFY(qm::cli::saveJUnitReport(path, u"http://h.test/"_qs, issues).ok());

        QProcess xmllint;
        // JUNIT_XSD is a schema path the build defines; xmllint exits nonzero when the file is
        // malformed or breaks the schema, and its stderr becomes the failure message.
        xmllint.start(u"xmllint"_qs,
                      {u"--noout"_qs, u"--schema"_qs, QStringLiteral(JUNIT_XSD), path});
        QVERIFY(xmllint.waitForFinished(30000));
        QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString text;
        QString caseName;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // The case name joins the linking page and the target with " -> ", and its classname
            // is the issue kind prefixed with "audit.".
            if (xml.name() == u"testcase" &&
                xml.attributes().value(u"classname"_qs) == u"audit.broken-link")
                caseName = xml.attributes().value(u"name"_qs).toString();
            // Only the first failure element's text is kept; with one issue saved, that is the
            // broken-link one.
            if (xml.name() == u"failure" && text.isEmpty())
                text = xml.readElementText();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(caseName, u"http://h.test/?a=1&b=<2> -> http://h.test/gone"_qs);
        QCOMPARE(text, QStringLiteral("Linking page: http://h.test/?a=1&b=<2>\nLinks to: "
                                      "http://h.test/gone\nAnchor: a\uFFFDb <x> & \"q\" ]]> "
                                      "\uFFFD end\n"));
    }
};

QTEST_GUILESS_MAIN(TestJUnitReport)
#include "test_junitreport.moc"
