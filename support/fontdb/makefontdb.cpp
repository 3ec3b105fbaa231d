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

using namespace Qt::StringLiterals;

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
    parser.setApplicationDescription(u"Builds the font database from the fontname map files."_s);
    parser.addHelpOption();
    const QCommandLineOption minFontsOption(
        u"min-fonts"_s, u"Fewest font rows that count as success."_s, u"N"_s, u"2000"_s);
    parser.addOption(minFontsOption);
    parser.addPositionalArgument(u"mapfolder"_s, u"The folder of supplier.map."_s);
    parser.addPositionalArgument(u"output"_s, u"The database file."_s);
    parser.process(app);

    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2)
        return fail(u"usage: makefontdb [--min-fonts N] MAPFOLDER OUTPUT"_s);
    bool numeric = false;
    const int minFonts = parser.value(minFontsOption).toInt(&numeric);
    if (!numeric || minFonts < 0)
        return fail(u"--min-fonts needs a whole number"_s);

    FontnameFolder folder(arguments.at(0));
    if (!folder.read())
        return fail(folder.error());
    for (const QString& notice : folder.notices())
        QTextStream(stderr) << "makefontdb: " << notice << Qt::endl;
    const qsizetype fonts = folder.data().fonts.size();
    if (fonts < minFonts) {
        return fail(u"only %1 fonts in the lists of %2, expected at least %3"_s.arg(fonts)
                        .arg(arguments.at(0))
                        .arg(minFonts));
    }

    QString error;
    if (!FontDatabaseWriter::write(folder.data(), arguments.at(1), error))
        return fail(error);
    return 0;
}
