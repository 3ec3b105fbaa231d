/*
 * Turns rendered pages and a property list into letter measurements. renderPictures makes the
 * pictures in the work folder, and measuringListing moves them into another folder and writes
 * their sizes there as text. listedPicture reads page and width back from a line of that text, and
 * inkWidth and leftSide compute the measures from such widths. vplCharacters supplies the advance
 * widths and italic corrections separately. Functions with an error parameter leave the showing to
 * their caller; the others show a message themselves where they need one.
 */
#include "mathfonts/measuringpictures.h"

#include "core/bigendianreader.h"
#include "core/toolrun.h"
#include "fontnames/afmmetrics.h"
#include "mathfonts/buildfiles.h"
#include "mathfonts/cellnumbers.h"
#include "mathfonts/masterfolder.h"
#include "mathfonts/supporttree.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MathFonts {

namespace {

// The array also holds the closing null, so comparisons must give the length 8.
constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

// 1000 x the number after key in block up to its ")", rounded; nullopt
// without key.
std::optional<int> thousandths(const QString& block, const QString& key)
{
    const qsizetype at = block.indexOf(key);
    if (at < 0)
        return std::nullopt;
    // From "CHARWD R 0.611)" this takes "0.611", which gives 611. A key followed by something that
    // is no number counts as 0, not as missing.
    const QString value = block.mid(at + key.size()).section(u')', 0, 0);
    return clampedInt(std::round(1000 * Module1::leadingNumber(value).value_or(0.0)));
}

} // namespace

std::optional<QSize> pngSize(const QByteArray& png, QString* error)
{
    // The fields are read in file order: signature at 0, chunk length at 8, type at 12, width at
    // 16, height at 20. The checks come after all reads and each asks ok() first, so that a file
    // cut short keeps the reader's own error.
    BigEndianReader reader(png);
    const QByteArray signature = reader.bytes(8, "PNG signature");
    reader.i32("IHDR length");
    const QByteArray type = reader.bytes(4, "IHDR chunk type");
    const qint32 width = reader.i32("IHDR width");
    const qint32 height = reader.i32("IHDR height");
    if (reader.ok() && signature != QByteArray(kSignature, 8))
        reader.fail(u"no PNG signature"_s, 0);
    else if (reader.ok() && type != "IHDR")
        reader.fail(u"no IHDR chunk"_s, 12);
    else if (reader.ok() && (width <= 0 || height <= 0))
        reader.fail(u"an empty picture"_s, 16);
    if (!reader.ok()) {
        *error = reader.error();
        return std::nullopt;
    }
    return QSize(width, height);
}

std::optional<QByteArray> pictureListing(const QString& folder, QString* error)
{
    // Digits alone may stand between "glt" and ".png"; this also keeps out the "lst.txt" that
    // measuringListing writes into the same folder.
    static const QRegularExpression name(QRegularExpression::anchoredPattern(u"glt[0-9]+\\.png"_s));
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.removeIf([](const QString& n) { return !name.match(n).hasMatch(); });
    // By character, "glt10.png" comes before "glt2.png", so a line's position does not tell its
    // page; listedPicture takes the page from the name.
    std::sort(names.begin(), names.end()); // the shell's order in the C locale
    QByteArray listing;
    for (const QString& file : std::as_const(names)) {
        QFile png(QDir(folder).filePath(file));
        // Stands for a file that does not open; pngSize puts its own reason in its place.
        QString problem = u"cannot be read"_s;
        // The first 64 bytes are enough, since the height ends at byte 24.
        const std::optional<QSize> size =
            png.open(QIODevice::ReadOnly) ? pngSize(png.read(64), &problem) : std::nullopt;
        if (!size) {
            *error = png.fileName() + u": "_s + problem;
            return std::nullopt;
        }
        listing += file.toUtf8() + ": PNG image data, " + QByteArray::number(size->width()) +
                   " x " + QByteArray::number(size->height()) + '\n';
    }
    return listing;
}

std::optional<std::pair<int, int>> listedPicture(const QString& line)
{
    if (line.isEmpty())
        return std::nullopt;
    // "glt12.png: PNG image data, 340 x 560" gives page 12 from the text before the first dot, and
    // 340 as the last word before " x ".
    const QString rest = line.mid(3); // the "glt" of the name
    const int page = Module1::leadingInteger(rest.section(u'.', 0, 0));
    const QString beforeSize = rest.section(u" x "_s, 0, 0);
    return std::pair{page, Module1::leadingInteger(beforeSize.section(u' ', -1))};
}

int inkWidth(int pictureWidth)
{
    // A width of 250 pixels becomes 251, one of 100 stays 100.
    return clampedInt(std::round(pictureWidth * 1.004));
}

int leftSide(int alone, int behindRule, int ruleDistance)
{
    // With 300 alone, 450 behind the rule and a distance of 100 the left side is 50; with 380
    // behind the rule it is -20, ink that starts left of the origin. Computing in double keeps the
    // differences from overflowing before the clamp.
    return clampedInt(double(behindRule) - ruleDistance - alone);
}

std::optional<QList<VplCharacter>> vplCharacters(const QString& vpl, int lastCode)
{
    const QStringList pieces = vpl.split(u"(CHARACTER D 65 "_s);
    // Two pieces mean that the block for code 65 occurs exactly once.
    if (pieces.size() != 2)
        return std::nullopt;
    QStringList blocks = pieces.at(1).split(u"(CHARACTER D "_s);
    // The first split took the code 65 away with its marker. Put back, it lets the loop read this
    // block like the others, which begin with their code.
    blocks.first().prepend(u"65 "_s);
    QList<VplCharacter> characters;
    for (const QString& raw : std::as_const(blocks)) {
        const QString block = raw.trimmed();
        const int code = Module1::leadingInteger(block.section(u' ', 0, 0));
        // Ends the whole loop, so a lower code that came after a higher one would not be reached:
        // the blocks are expected in rising order.
        if (code > lastCode)
            break;
        characters.append({code, thousandths(block, u"CHARWD R "_s),
                           thousandths(block, u"CHARIC R "_s).value_or(0)});
    }
    return characters;
}

bool renderPictures(const Platform::WorkFolder& workFolder, const QString& stem, int dpi)
{
    const Platform::BusyRuns busy(u"Making the pictures"_s);
    const QString latexIn = workFolder.checkedPath();
    if (latexIn.isEmpty() || !runWithSupport(Platform::texProgram(u"latex"_s), {stem}, latexIn))
        return false;
    // The folder is checked again, because latex has run since the first check.
    const QString dvipngIn = workFolder.checkedPath();
    // No output name is given, so dvipng names the pages by stem and number, as pictureNames lists
    // them.
    return !dvipngIn.isEmpty() &&
           Module1::runTool(Platform::texProgram(u"dvipng"_s),
                            {u"-T"_s, u"tight"_s, u"-D"_s, QString::number(dpi), stem}, dvipngIn,
                            true);
}

bool movePictures(const QString& from, const QStringList& names, const QString& to, QString* error)
{
    for (const QString& name : names) {
        const QString source = QDir(from).filePath(name);
        const QString target = QDir(to).filePath(name);
        if (!QFileInfo(source).isFile()) {
            *error = name + u" was not made in "_s + from;
            return false;
        }
        // QFile::rename does not replace an existing file, so the old picture has to go first.
        if (QFileInfo(target).isFile())
            QFile::remove(target);
        // On a failure the pictures moved before this one stay in the target folder.
        if (!QFile::rename(source, target)) {
            *error = u"Unable to move "_s + name + u" to "_s + to;
            return false;
        }
    }
    return true;
}

bool masterFolderWithoutLinks(const QString& masterFolder)
{
    const QString problem = linkedEntryProblem(masterFolder);
    if (!problem.isEmpty())
        Ui::message(problem);
    return problem.isEmpty();
}

bool makeMasterSubfolder(const QString& masterFolder, const QString& name)
{
    // The check has already shown its own message, so the one below is not added.
    if (!masterFolder.isEmpty() && !masterFolderWithoutLinks(masterFolder))
        return false;
    // mkpath also succeeds when the folder exists.
    if (!masterFolder.isEmpty() && QDir().mkpath(QDir(masterFolder).filePath(name)))
        return true;
    Ui::message(u"Unable to create folder named "_s + name + u" in your master folder: "_s +
                masterFolder);
    return false;
}

std::optional<QByteArray> measuringListing(const QString& workFolder, const QStringList& names,
                                           const QString& tmp)
{
    QString error;
    const bool moved = movePictures(workFolder, names, tmp, &error);
    // Each step runs only after the one before it succeeded, so error holds the reason of the
    // first failure. The listing covers all measuring pictures in tmp, not just the names moved
    // now.
    const std::optional<QByteArray> listing = moved ? pictureListing(tmp, &error) : std::nullopt;
    if (listing && writeBuildFile(QDir(tmp).filePath(u"lst.txt"_s), *listing, &error))
        return listing;
    Ui::message(error);
    return std::nullopt;
}

QString vplWithoutLetterA(const QString& vplName)
{
    return u"Error searching "_s + vplName + u" for (CHARACTER D 65"_s;
}

QStringList pictureNames(const QString& stem, int count)
{
    QStringList names;
    for (int n = 1; n <= count; ++n)
        names << stem + QString::number(n) + u".png"_s;
    return names;
}

} // namespace MathFonts
