/*
 * Runs ParseViewerCommandLine over a table of argument lists and compares the exit code, data
 * folder and print flag it returns. Qt Test calls parse once for each row that parse_data adds, so
 * a new case needs only a new row.
 */
#include "ui/command_line.h"

#include <QDir>
#include <QTest>

using namespace tessaly;

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode"); // -1: the program goes on
        QTest::addColumn<QString>("dataFolder");
        QTest::addColumn<bool>("printDataFolder");
        // The expected value for the relative folder is built from the current directory, so the
        // row holds wherever the test is started.
        const QString here = QDir::currentPath();
        QTest::newRow("nothing") << QStringList{} << -1 << "" << false;
        QTest::newRow("help") << QStringList{"--help"} << 0 << "" << false;
        // The unknown option outranks -h: the code is 2, not help's 0.
        QTest::newRow("unknown option with help")
            << QStringList{"x", "-h", "--bogus"} << 2 << "" << false;
        QTest::newRow("version") << QStringList{"-v"} << 0 << "" << false;
        QTest::newRow("absolute folder") << QStringList{"/d/x"} << -1 << "/d/x/" << false;
        QTest::newRow("cleaned") << QStringList{"/d/x/../y/"} << -1 << "/d/y/" << false;
        QTest::newRow("relative") << QStringList{"sub"} << -1 << here + "/sub/" << false;
        QTest::newRow("print") << QStringList{"--print-data-folder", "/d"} << -1 << "/d/" << true;
        QTest::newRow("empty folder") << QStringList{"--print-data-folder", ""} << 2 << "" << false;
        QTest::newRow("two folders") << QStringList{"/a", "/b"} << 2 << "" << false;
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << false;
    }

    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, dataFolder);
        QFETCH(bool, printDataFolder);
        arguments.prepend("tessaly");
        const ViewerCommandLine parsed = ParseViewerCommandLine(arguments);
        QCOMPARE(parsed.exitCode.value_or(-1), exitCode);
        // Rows with an exit code skip these two comparisons, so their folder and flag columns are
        // mere placeholders.
        if (!parsed.exitCode) {
            QCOMPARE(QString::fromStdString(parsed.dataFolder), dataFolder);
            QCOMPARE(parsed.printDataFolder, printDataFolder);
        }
    }
};

QTEST_APPLESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
