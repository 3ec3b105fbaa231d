/*
 * Writes a small TeX file that hands the test sheet its settings as two macros, \xxxxxx for the
 * package and \mtype for the alphabet's command, and has it typeset in the work folder. A null
 * folder or a failed write ends the test before typesetting begins.
 */
#include "mathfonts/alphabets/glyphtest.h"

#include "mathfonts/alphabets/alphabetkinds.h"
#include "mathfonts/supporttree.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Alphabets {

QByteArray glyphTestDocument(const QString& styName, int kind)
{
    // Both macros are defined ahead of \input so that they exist when the sheet is read.
    return (u"\\def\\xxxxxx{"_s + styName.trimmed() + u"}\n\\def\\mtype#1{\\"_s +
            mathCommand(kind) + u"{#1}}\n\\input mt2testfileMA.tex\n"_s)
        .toUtf8();
}

bool runGlyphTest(const Platform::WorkFolder& workFolder, const QString& styName, int kind)
{
    const Platform::BusyRuns busy(u"Test"_s);
    if (workFolder.isNull()) {
        Ui::message(u"No work folder of a build to test in."_s);
        return false;
    }
    // A folder gone since is told by the handle, as any folder put in its place.
    if (!Platform::writeJobFile(workFolder, u"glyphtest.tex"_s, glyphTestDocument(styName, kind)))
        return false;
    return MathFonts::typesetAndOpenGlyphTest(workFolder);
}

} // namespace Alphabets
