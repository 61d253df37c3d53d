// The selected keywords export: the question about replacing a file names the file that is
// really written (".txt" added as the export adds it), never the name typed in the dialog.
#include "gui/common/userprompts.h"
#include "gui/harvest/harvestexports.h"
#include "harvest/harvestsession.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using qm::gui::PromptRecord;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestHarvestExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void cleanup()
    {
        qm::gui::setMessageResponder({});
        qm::gui::setSaveDialogResponder({});
    }

    void replaceQuestionNamesTheWrittenFile_data()
    {
        QTest::addColumn<QString>("chosen");   // the name typed in the dialog
        QTest::addColumn<QString>("existing"); // a file there before, or empty
        QTest::addColumn<int>("answer");       // to the question, if asked
        QTest::addColumn<QString>("asked");    // the file the question names, or empty
        QTest::addColumn<QString>("written");  // the file the export writes, or empty
        const int yes = qm::gui::kAnswerYes;
        const int no = qm::gui::kAnswerNo;
        QTest::newRow("result, result.txt there, Yes") << "result"
                                                       << "result.txt" << yes << "result.txt"
                                                       << "result.txt";
        QTest::newRow("result, result.txt there, No")
            << "result"
            << "result.txt" << no << "result.txt" << QString();
        QTest::newRow("result, only result there") << "result"
                                                   << "result" << no << QString() << "result.txt";
        QTest::newRow("result.txt there, Yes") << "result.txt"
                                               << "result.txt" << yes << "result.txt"
                                               << "result.txt";
        QTest::newRow("result.TXT, only result.TXT there")
            << "result.TXT"
            << "result.TXT" << no << QString() << "result.TXT.txt";
        QTest::newRow("nothing there") << "result" << QString() << no << QString() << "result.txt";
    }

    void replaceQuestionNamesTheWrittenFile()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, existing);
        QFETCH(int, answer);
        QFETCH(QString, asked);
        QFETCH(QString, written);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray before = "kept\n";
        if (!existing.isEmpty())
            QVERIFY(writeFile(folder.filePath(existing), before));

        QList<PromptRecord> dialogs;
        QList<PromptRecord> questions;
        qm::gui::setSaveDialogResponder([&](const PromptRecord &dialog) {
            dialogs.append(dialog);
            return folder.filePath(chosen);
        });
        qm::gui::setMessageResponder([&](const PromptRecord &question) {
            questions.append(question);
            return answer;
        });
        qm::harvest::HarvestSession session;
        QVERIFY(session.keywordList().addKeyword(QStringLiteral("red shoes")));
        session.keywordList().setSelected(0, true);
        qm::gui::exportSelectedKeywordRows(nullptr, session);

        QCOMPARE(dialogs.size(), 1);
        // The dialog itself asks nothing: it does not know the file that will be written.
        QVERIFY(!dialogs.first().confirmOverwrite);
        if (asked.isEmpty()) {
            QVERIFY(questions.isEmpty());
        } else {
            QCOMPARE(questions.size(), 1);
            QCOMPARE(questions.first().text, qm::gui::replaceQuestion(folder.filePath(asked)));
            QVERIFY(questions.first().text.startsWith(asked + QStringLiteral(" already exists.")));
            QCOMPARE(questions.first().buttonsValue, 292);
        }
        if (written.isEmpty()) {
            QCOMPARE(contents(folder.filePath(existing)), before);
        } else {
            QVERIFY(contents(folder.filePath(written)).contains("red shoes\t\t1"));
            // A file of the typed name that is not the one written stays as it was.
            if (!existing.isEmpty() && existing != written)
                QCOMPARE(contents(folder.filePath(existing)), before);
        }
    }
};

QTEST_MAIN(TestHarvestExports)
#include "test_harvestexports.moc"
