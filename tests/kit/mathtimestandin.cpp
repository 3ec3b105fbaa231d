/*
 * Builds a small font set and its package in a TeX tree, out of Computer Modern metrics. install()
 * has makeFont() turn each base font's TFM into a property list, rewrite that as a virtual
 * property list, and compile it with vptovf in a temporary folder before the results are copied to
 * the tree. It then writes the encoding files and the package, whose slot numbers must agree. Two
 * further functions copy the application's support tree, whole into a TEXMF tree or with one file
 * name left out. Failures come back as false or as a reason in words, not as test failures.
 */
#include "tests/kit/mathtimestandin.h"

#include "core/tfmworkfiles.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace MathTimeStandIn {

namespace {

const QString kFontFolder = u"kernwick-standin"_s;

// Returns false in every case, so that a caller can store the reason and leave in one statement;
// error may be null.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// The property list of a virtual font whose characters are those of the real
// font base, each set from base unchanged.
QByteArray oneToOneVpl(const QByteArray& basePl, const QByteArray& base)
{
    // Matches the line that opens a character in tftopl's output and captures its code:
    // "(CHARACTER C A" gives "C A", which becomes "(MAP (SETCHAR C A))".
    static const QRegularExpression character(u"^\\(CHARACTER (\\S+ \\S+)\\s*$"_s);
    QByteArray out;
    bool mapped = false;
    for (const QByteArray& line : basePl.split('\n')) {
        // The font is declared once, before the first FONTDIMEN list and so ahead of the
        // characters. They select no font themselves, and a virtual font then takes the first one
        // declared.
        if (!mapped && line.startsWith("(FONTDIMEN")) {
            out += "(MAPFONT D 0 (FONTNAME " + base + "))\n";
            mapped = true;
        }
        // The opening line goes out before its MAP, which so lands inside the character's list;
        // the closing parenthesis follows on a later line of the input.
        out += line + '\n';
        const QRegularExpressionMatch match = character.match(QString::fromLatin1(line));
        if (match.hasMatch())
            out += "   (MAP (SETCHAR " + match.captured(1).toLatin1() + "))\n";
    }
    return out;
}

// In fontinst each \endsetslot moves on by one slot, so a \nextslot is needed only where a run
// starts: numerals at 48 to 57, capitals at 65 to 90, small letters at 97 to 122. The list must
// end with z, because italicEncoding() goes on from there.
QByteArray letterSlots()
{
    QByteArray letters = "\\nextslot{48}\n";
    for (const char* digit :
         {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"})
        letters += QByteArray("\\setslot{") + digit + "}\\endsetslot\n";
    letters += "\\nextslot{65}\n";
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += QByteArray("\\setslot{") + c + "}\\endsetslot\n";
    letters += "\\nextslot{97}\n";
    for (char c = 'a'; c <= 'z'; ++c)
        letters += QByteArray("\\setslot{") + c + "}\\endsetslot\n";
    return letters;
}

// The encoding files of the two fonts: the numerals and letters, with the
// italic's skew character "hyphen" at 45 and its dotless i and j after z.
QByteArray italicEncoding()
{
    // The dotless letters fall on 123 and 124, the "7B and "7C that packageText() gives \imath and
    // \jmath. Slot 45 is the \skewchar it sets for LMP1.
    return "\\relax\n\\encoding\n\\nextslot{45}\n\\setslot{hyphen}\\endsetslot\n" + letterSlots() +
           "\\setslot{dotlessi}\\endsetslot\n\\setslot{dotlessj}\\endsetslot\n\\endencoding\n";
}

QByteArray boldEncoding()
{
    return "\\relax\n\\encoding\n" + letterSlots() + "\\endencoding\n";
}

bool copyInto(const QString& file, const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString target = QDir(folder).filePath(QFileInfo(file).fileName());
    // QFile::copy does not overwrite, so an older copy has to go first; this lets a tree be filled
    // again.
    QFile::remove(target);
    return QFile::copy(file, target);
}

// Makes the virtual font name over base in work and places its TFM, VF and
// property list in texmf.
bool makeFont(const QString& work, const QString& texmf, const QString& name, const QString& base,
              QString* error)
{
    if (!TfmWorkFiles::fetch(work, base, u".tfm"_s))
        return fail(error, u"kpsewhich finds no "_s + base + u".tfm"_s);
    if (TfmWorkFiles::makePl(work, base).exitCode != 0)
        return fail(error, u"tftopl failed on "_s + base);
    QFile pl(QDir(work).filePath(base + u".pl"_s));
    if (!pl.open(QIODevice::ReadOnly))
        return fail(error, u"no property list of "_s + base);
    if (!writeFile(QDir(work).filePath(name + u".vpl"_s),
                   oneToOneVpl(pl.readAll(), base.toLatin1())))
        return fail(error, u"cannot write "_s + name + u".vpl"_s);
    // vptovf reads the first file and writes the other two. The leading "./" makes the names
    // explicitly relative to work, so no search path comes into play. The new TFM is the one that
    // makePl() turns into a property list below.
    const Platform::ProcessResult vptovf = Platform::runProgram(
        Platform::texProgram(u"vptovf"_s),
        {u"./"_s + name + u".vpl"_s, u"./"_s + name + u".vf"_s, u"./"_s + name + u".tfm"_s}, work);
    if (vptovf.exitCode != 0)
        return fail(error, u"vptovf failed on "_s + name + u": "_s +
                               QString::fromLocal8Bit(vptovf.output));
    // fontinst reads the metrics from a property list.
    if (TfmWorkFiles::makePl(work, name).exitCode != 0)
        return fail(error, u"tftopl failed on "_s + name);
    const QString in = QDir(work).filePath(name);
    if (!copyInto(in + u".tfm"_s, texmf + u"/fonts/tfm/"_s + kFontFolder) ||
        !copyInto(in + u".vf"_s, texmf + u"/fonts/vf/"_s + kFontFolder) ||
        !copyInto(in + u".pl"_s, texmf + u"/tex/fontinst/"_s + kFontFolder))
        return fail(error, u"cannot place "_s + name + u" in "_s + texmf);
    return true;
}

} // namespace

// The symbol numbers are hexadecimal slots of the italic font: "30 to "39 are the numerals that
// letterSlots() puts at 48 to 57.
QByteArray packageText()
{
    return R"(%% This is file `mtpro2.sty' (a stand-in made from Computer Modern for tests)
\NeedsTeXFormat{LaTeX2e}
\ProvidesPackage{mtpro2}[2000/01/01 stand-in]
\DeclareOption{lite}{}
\ProcessOptions\relax
\DeclareFontEncoding{LMP1}{}{}
\DeclareFontSubstitution{LMP1}{mtt}{m}{it}
\DeclareFontFamily{LMP1}{mtt}{\skewchar\font=45}
\DeclareFontShape{LMP1}{mtt}{m}{it}{<-> mt2mitx}{}
\DeclareFontShape{LMP1}{mtt}{b}{it}{<-> mt2bmitx}{}
\DeclareFontFamily{U}{mtt}{\skewchar\font=32}
\DeclareFontShape{U}{mtt}{b}{n}{<-> mt2mbt}{}
\DeclareSymbolFont{letters}{LMP1}{mtt}{m}{it}
\DeclareSymbolFont{mtbold}{U}{mtt}{b}{n}
\DeclareMathAlphabet{\mathbf}{U}{mtt}{b}{n}
% dotless letters
\DeclareMathSymbol{\imath}{\mathord}{letters}{"7B}
\DeclareMathSymbol{\jmath}{\mathord}{letters}{"7C}
% the numerals come from the letters
\SetSymbolFont{letters}{bold}{LMP1}{mtt}{b}{it}
\DeclareMathSymbol{0}{\mathalpha}{letters}{"30}
\DeclareMathSymbol{1}{\mathalpha}{letters}{"31}
\DeclareMathSymbol{2}{\mathalpha}{letters}{"32}
\DeclareMathSymbol{3}{\mathalpha}{letters}{"33}
\DeclareMathSymbol{4}{\mathalpha}{letters}{"34}
\DeclareMathSymbol{5}{\mathalpha}{letters}{"35}
\DeclareMathSymbol{6}{\mathalpha}{letters}{"36}
\DeclareMathSymbol{7}{\mathalpha}{letters}{"37}
\DeclareMathSymbol{8}{\mathalpha}{letters}{"38}
\DeclareMathSymbol{9}{\mathalpha}{letters}{"39}
\endinput
)";
}

// Works step by step and does not undo: after a failure, files already placed stay in texmf. The
// work folder goes when the function returns.
bool install(const QString& texmf, FontSet set, QString* error)
{
    QTemporaryDir work;
    if (!work.isValid())
        return fail(error, u"no work folder"_s);
    // makeFont() has already stored the reason, so false is passed on without another message.
    if (!makeFont(work.path(), texmf, u"mt2mitx"_s, u"cmmi10"_s, error) ||
        !makeFont(work.path(), texmf, u"mt2mbt"_s, u"cmbx10"_s, error))
        return false;
    // The same folder in which makeFont() puts the property lists, so fontinst finds metrics and
    // encodings together.
    const QString fontinst = texmf + u"/tex/fontinst/"_s + kFontFolder + u'/';
    const QString latex = texmf + u"/tex/latex/mtpro2/"_s;
    if (!writeFile(fontinst + u"mt2mi.etx"_s, italicEncoding()) ||
        !writeFile(fontinst + u"mt2mb.etx"_s, boldEncoding()) ||
        !writeFile(latex + u"mtpro2.sty"_s, packageText()))
        return fail(error, u"cannot write the stand-in's TeX files"_s);
    // A Lite install does not remove this file, so a tree that once held the full set still looks
    // full afterwards.
    if (set == FontSet::Full &&
        !writeFile(texmf + u"/fonts/type1/"_s + kFontFolder + u"/mt2mbt.pfb"_s, "dummy"))
        return fail(error, u"cannot write mt2mbt.pfb"_s);
    return true;
}

bool installSupportTree(const QString& texmf)
{
    const QString source = Platform::appFolder() + u"/TDS"_s;
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    bool copied = false;
    while (files.hasNext()) {
        const QString file = files.next();
        // The folder of the file below TDS, without its name: TDS/tex/latex/a/b.sty gives
        // tex/latex/a, which copyInto() creates in texmf.
        const QString relative = QDir(source).relativeFilePath(QFileInfo(file).path());
        if (!copyInto(file, QDir(texmf).filePath(relative)))
            return false;
        copied = true;
    }
    // False as well when TDS is absent or holds no file, since the iterator then yields nothing.
    return copied;
}

QString makeAppFolderWithout(const QString& folder, const QString& missing)
{
    const QDir original(Platform::appFolder());
    if (!QDir().mkpath(folder))
        return u"cannot make "_s + folder;
    for (const QString& entry : original.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        // TDS is left out here because a link would lead to the program's own tree, where the
        // missing file exists. QFile::link fails on a name already taken, so folder should hold
        // none of these entries beforehand.
        if (entry != u"TDS"_s && !QFile::link(original.filePath(entry), folder + u'/' + entry))
            return u"cannot link "_s + entry;
    }
    const QString source = original.filePath(u"TDS"_s);
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString relative = QDir(source).relativeFilePath(QFileInfo(file).path());
        // Only the file name is compared, so files of that name are left out in whichever
        // subfolder they lie. A name that matches nothing gives a full copy and no error.
        if (QFileInfo(file).fileName() != missing &&
            !copyInto(file, folder + u"/TDS/"_s + relative))
            return u"cannot copy "_s + file;
    }
    return {};
}

QString sandboxTexmfHome()
{
    return TexSandbox::kpsewhich({u"-var-value=TEXMFHOME"_s});
}

} // namespace MathTimeStandIn
