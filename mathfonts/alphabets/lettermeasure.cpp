/*
 * Measures the letters of a built font from two sources: rendered pages give ink widths and left
 * sides, the font's property list gives advances and italic corrections. measureLetters renders
 * first, then reads the list, computes and writes the metrics file. It works on a copy that
 * replaces the caller's metrics only after the file is written, so a failure on the way leaves
 * both as they were.
 */
#include "mathfonts/alphabets/lettermeasure.h"

#include "mathfonts/alphabets/glyphimages.h"
#include "mathfonts/measuringpictures.h"
#include "platform/atomicfile.h"
#include "platform/plainname.h"
#include "platform/ui.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace Alphabets {

namespace {

constexpr int kLastCode = 122; // "z"

// Makes glt.tex into its pictures and moves them, with their listing, into
// tmp; the listing, or nullopt after a failure was shown.
std::optional<QByteArray> measuringPictures(const LetterJob& job, const QString& tmp)
{
    // Run in and moved out of only while it is the folder the build made.
    if (!writeWorkFile(job, u"glt.tex"_s, measuringDocument(job.package, job.kind)))
        return std::nullopt;
    if (!MathFonts::renderPictures(job.workFolder, u"glt"_s, kMeasuringDpi))
        return std::nullopt;
    const QString movedFrom = job.workFolder.checkedPath();
    if (movedFrom.isEmpty())
        return std::nullopt;
    return MathFonts::measuringListing(movedFrom,
                                       MathFonts::pictureNames(u"glt"_s, kMeasuringPages), tmp);
}

} // namespace

bool readLetterAdvances(const QString& vpl, Metrics& metrics)
{
    // The list is parsed in full before a metric is touched, so a refused list leaves metrics
    // unchanged.
    const std::optional<QList<MathFonts::VplCharacter>> characters =
        MathFonts::vplCharacters(vpl, kLastCode);
    if (!characters)
        return false;
    for (const MathFonts::VplCharacter& character : *characters) {
        // Codes between "Z" and "a" belong to no row.
        const std::optional<int> row = rowOfLetter(QString(QChar(character.code)));
        if (!row)
            continue;
        if (character.advance)
            metrics.subpos[std::size_t(*row)] = *character.advance;
        metrics.ic[std::size_t(*row)] = character.italic;
    }
    return true;
}

QList<int> setLetterPictures(const std::array<int, kMeasuringPages>& widths, Metrics& metrics)
{
    QList<int> protruding;
    for (std::size_t row = 0; row < std::size_t(kRows); ++row) {
        // Each row owns two neighbouring pages: row 1, the letter B, has its lone letter at index
        // 2 and the one behind the rule at index 3.
        const int alone = widths[2 * row];
        // Widths of 500 alone and 1130 with the rule give 1130 - 600 - 500 = 30, so the ink starts
        // 30 pixels right of the origin. At 100 pixels to the big point a 10pt em is about 1000
        // pixels, so pixels pass for thousandths of an em.
        metrics.leftside[row] = MathFonts::leftSide(alone, widths[2 * row + 1], kRuleDistance);
        // Ink that reaches the rule or passes it makes the second page no wider than the first, so
        // the result stops at -600 however far the letter really goes: 700 and 700 give 700 - 600
        // - 700.
        if (metrics.leftside[row] <= -kRuleDistance)
            protruding << int(row);
        metrics.gw[row] = MathFonts::inkWidth(alone);
    }
    return protruding;
}

QString protrusionMessage(int row)
{
    return u"Character "_s + rowLetter(row) +
           u" protrudes 6pt or more to the left of its nominal left edge and cannot be handled "
           u"correctly. See manual."_s;
}

bool measureLetters(const LetterJob& job, Metrics& metrics)
{
    if (!checkLetterJob(job))
        return false;
    const QString vplName = job.fontName + u".vpl"_s;
    // Tested before the programs run and before the name is used to open a file.
    if (!Platform::isPlainName(job.fontName)) {
        Ui::message(u"Invalid name for the new font: "_s + job.fontName);
        return false;
    }
    if (!MathFonts::makeMasterSubfolder(job.masterFolder, u"tmp"_s))
        return false;
    const std::optional<QByteArray> listing =
        measuringPictures(job, QDir(job.masterFolder).filePath(u"tmp"_s));
    if (!listing)
        return false;

    QFile vpl;
    if (!Platform::openJobFile(job.workFolder, vplName, Platform::JobFile::Read, &vpl))
        return false;
    Metrics measured = metrics;
    // Latin-1 gives each byte a character of its own, so no byte in the list can fail to decode.
    if (!readLetterAdvances(QString::fromLatin1(vpl.readAll()), measured)) {
        Ui::message(MathFonts::vplWithoutLetterA(vplName));
        return false;
    }
    const QStringList lines = QString::fromUtf8(*listing).split(u'\n');
    // A protruding letter brings a warning but no failure; its numbers are saved with the others.
    for (int row : setLetterPictures(MathFonts::pageWidths<kMeasuringPages>(lines), measured))
        Ui::message(protrusionMessage(row));

    QString error;
    if (!Platform::writeFileAtomically(QDir(job.masterFolder).filePath(u"metrics"_s),
                                       formatMetrics(measured), &error)) {
        Ui::message(error);
        return false;
    }
    metrics = measured;
    return true;
}

} // namespace Alphabets
