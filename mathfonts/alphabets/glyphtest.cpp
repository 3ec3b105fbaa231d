#include "mathfonts/alphabets/glyphtest.h"

#include "core/toolrun.h"
#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/supporttree.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Alphabets {

QByteArray glyphTestDocument(const QString& styName, int kind)
{
    return (u"\\def\\xxxxxx{"_s + styName.trimmed() + u"}\n\\def\\mtype#1{\\"_s +
            mathCommand(kind) + u"{#1}}\n\\input mt2testfileMA.tex\n"_s)
        .toUtf8();
}

bool runGlyphTest(const QString& workFolder, const QString& styName, int kind)
{
    const Platform::BusyRuns busy(u"Test"_s);
    if (workFolder.isEmpty() || !QFileInfo(workFolder).isDir()) {
        Ui::message(u"No work folder of a build to test in: "_s +
                    QDir::toNativeSeparators(workFolder));
        return false;
    }
    const QDir folder(workFolder);
    QFile document(folder.filePath(u"glyphtest.tex"_s));
    if (!document.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        document.write(glyphTestDocument(styName, kind)) < 0 || !document.flush()) {
        Ui::message(u"Unable to write "_s + QDir::toNativeSeparators(document.fileName()) +
                    u": "_s + document.errorString());
        return false;
    }
    document.close();
    const bool made =
        MathFonts::runWithSupport(Platform::texProgram(u"latex"_s), {u"glyphtest"_s}, workFolder) &&
        Module1::runTool(Platform::texProgram(u"dvips"_s),
                         {u"-R0"_s, u"-Ppdf"_s, u"-oglyphtest.ps"_s, u"glyphtest.dvi"_s},
                         workFolder, true) &&
        Module1::runTool(u"ps2pdf"_s, {u"glyphtest.ps"_s}, workFolder, true);
    return made && Desktop::instance().open(folder.filePath(u"glyphtest.pdf"_s));
}

} // namespace Alphabets
