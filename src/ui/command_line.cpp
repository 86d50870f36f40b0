// The viewer's command line, read with Qt's parser.
#include "ui/command_line.h"

#include "tessaly_version.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace tessaly {

namespace {

// Encodes the text for the locale, as ArgumentList decodes it; the temporary bytes live until
// fputs returns.
void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

QStringList ArgumentList(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// The checks run in order: parse errors, help, version, then the folder, so --help wins over
// --version and over a surplus folder. Each early return sets exitCode, 0 when the help or the
// version was shown and 2 for a bad command line; left unset, the program goes on.
ViewerCommandLine ParseViewerCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the descriptors correlated with a chosen molecular descriptor."));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    const QCommandLineOption printFolder(
        QStringLiteral("print-data-folder"),
        QStringLiteral("Print the data folder the first load would read and exit (status 1 "
                       "when it holds no descriptor list)."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(printFolder);
    parser.addPositionalArgument(
        QStringLiteral("DIR"),
        QStringLiteral("Data folder to read instead of the remembered one (not remembered)."),
        QStringLiteral("[DIR]"));

    ViewerCommandLine result;
    // parse() reports an error by its return value, where process() would end the program itself.
    if (!parser.parse(arguments)) {
        print(stderr, QStringLiteral("tessaly: ") + parser.errorText() + QStringLiteral("\n"));
        result.exitCode = 2;
        return result;
    }
    if (parser.isSet(help)) {
        // The parser names the program from the running application, which does not exist yet.
        QString text = parser.helpText();
        // The search for a space starts two places after the colon, at the program's name, so it
        // finds the space behind the name. With "Usage: NAME [options]" that is 11, and the first
        // 11 characters are replaced.
        const qsizetype end = text.indexOf(QLatin1Char(' '), text.indexOf(QLatin1Char(':')) + 2);
        text.replace(0, end, QStringLiteral("Usage: tessaly"));
        print(stdout, text);
        result.exitCode = 0;
        return result;
    }
    if (parser.isSet(version)) {
        std::printf("tessaly %s\n", kTessalyVersion);
        result.exitCode = 0;
        return result;
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        print(stderr, QStringLiteral("tessaly: only one data folder may be given\n"));
        result.exitCode = 2;
        return result;
    }
    if (!folders.isEmpty() && folders.front().isEmpty()) {
        // An empty argument is no folder, not the current one nor "/".
        print(stderr, QStringLiteral("tessaly: the data folder given is empty\n"));
        result.exitCode = 2;
        return result;
    }
    if (!folders.isEmpty()) {
        // Resolved against the current directory and cleaned: "../data" given in /home/work
        // becomes "/home/data", and "/home/data/" after the slash is added.
        const QString absolute = QDir::cleanPath(QFileInfo(folders.front()).absoluteFilePath());
        result.dataFolder = QFile::encodeName(absolute).toStdString();
        // cleanPath drops a trailing slash except for the root, which must not become "//". An
        // absolute path is not empty, so back() has a character to read.
        if (result.dataFolder.back() != '/')
            result.dataFolder += '/';
    }
    // Only recorded here; exitCode stays unset and the caller acts on it.
    result.printDataFolder = parser.isSet(printFolder);
    return result;
}

} // namespace tessaly
