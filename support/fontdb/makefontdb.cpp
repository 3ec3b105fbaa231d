// makefontdb: builds the font database "Kernwicks.db" from TeX Live's
// fontname map files.
//
//   makefontdb [--min-fonts N] MAPFOLDER OUTPUT
//
// Exits non-zero with a message when a file cannot be read or written, or
// when the lists gave fewer than N fonts (2000 by default: the folder is then
// not the full set of lists).
#include "fontdatabasewriter.h"
#include "fontnamefolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "makefontdb: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Builds the font database from the fontname map files."));
    parser.addHelpOption();
    const QCommandLineOption minFontsOption(
        QStringLiteral("min-fonts"), QStringLiteral("Fewest font rows that count as success."),
        QStringLiteral("N"), QStringLiteral("2000"));
    parser.addOption(minFontsOption);
    parser.addPositionalArgument(QStringLiteral("mapfolder"),
                                 QStringLiteral("The folder of supplier.map."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The database file."));
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2)
        return fail(QStringLiteral("usage: makefontdb [--min-fonts N] MAPFOLDER OUTPUT"));
    bool numeric = false;
    const int minFonts = parser.value(minFontsOption).toInt(&numeric);
    if (!numeric || minFonts < 0)
        return fail(QStringLiteral("--min-fonts needs a whole number"));

    FontnameFolder folder(arguments.at(0));
    if (!folder.read())
        return fail(folder.error());
    for (const QString& notice : folder.notices())
        QTextStream(stderr) << "makefontdb: " << notice << Qt::endl;
    const qsizetype fonts = folder.data().fonts.size();
    if (fonts < minFonts) {
        return fail(QStringLiteral("only %1 fonts in the lists of %2, expected at least %3")
                        .arg(fonts)
                        .arg(arguments.at(0))
                        .arg(minFonts));
    }

    QString error;
    if (!FontDatabaseWriter::write(folder.data(), arguments.at(1), error))
        return fail(error);
    return 0;
}
