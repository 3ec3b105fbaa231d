// Reading .fd files: the installed t1ppl.fd, the normalisation and selection
// rules on small files of our own, the forms the installed files use, and
// every installed .fd file.
#include "catalogue/fdparser.h"

#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Gives each test a temporary directory of its own and a way to put the text of an .fd file into
// it. A test writes declarations, hands the path to the parsing functions and compares the fonts
// or declarations that come back. All texts go to one file name, so a path stands for whatever was
// written last, and a test must finish its checks on one text before it writes the next.
class FdParser : public ::testing::Test {
protected:
    // Opening with WriteOnly truncates, so a later call replaces the earlier text completely. The
    // QFile closes when it goes out of scope, which flushes the bytes before the caller can parse
    // the path.
    QString write(const QByteArray& contents)
    {
        const QString path = m_dir.filePath("test.fd");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    // Removed with its contents when the fixture is destroyed, so no file outlives its test.
    QTemporaryDir m_dir;
};

TEST_F(FdParser, ReadsTheInstalledPalatinoDefinitions)
{
    // Needs a TeX installation that has this file; the assertion below ends the test when
    // kpsewhich gives no path, as the later checks would only fail on an empty one.
    const QString fd = TexSandbox::kpsewhich({"t1ppl.fd"});
    ASSERT_FALSE(fd.isEmpty());
    // bx/n substitutes b/n: a shape path, no font.
    EXPECT_EQ(Module1::parsefd(fd, "b", "n"), QStringList({"pplb8t"}));
    EXPECT_EQ(Module1::parsefd(fd, "m", "n"), QStringList({"pplr8t"}));
    EXPECT_EQ(Module1::parsefd(fd, "m", "it"), QStringList({"pplri8t"}));
    EXPECT_EQ(Module1::parsefdFormn(fd).toStdString(), "pplr8t");
}

TEST_F(FdParser, NormalisesTheTextBeforeTakingDeclarationsApart)
{
    // One text holds all the cases, and their order matters: fonts are expected in file order and
    // declarations are checked by index. Of the ten lines that start a declaration or a comment,
    // the commented one and the one with too few fields must vanish without spoiling their
    // neighbours.
    const QString fd =
        write("\\ProvidesFile{test.fd}\n"
              "\\DeclareFontShape{T1}{ppl}{m}{n}{\n   <-> pplr8t\n}{}\n"  // over several lines
              "\\DeclareFontShape{T1}{ppl}{m}{n}{<->pplx8t}{}\n"          // no blank after ">"
              "\\DeclareFontShape{OT1}{cmr}{m}{n}{<5> <6> <7> cmr7}{}\n"  // the last word
              "% \\DeclareFontShape{T1}{ppl}{m}{n}{<-> comment8t}{}\n"    // a comment: not read
              "\\DeclareFontShape{T1}{ppl}{M}{N}{<-> capital8t}{}\n"      // case ignored
              "\\DeclareFontShape{T1}{ppl}{m}{n}{<-> ssub * ppl/b/n}{}\n" // a substitution
              "\\DeclareFontShape{T1}{ppl}{m}\n"                          // too few fields
              "\\endinput\n"
              "\\DeclareFontShape{T1}{ppl}{r}{n}{<-> after8t}{}\n" // read past \endinput
              "\\DeclareFontShape{T1}{ppl}{m}{sl}{<-> slanted8t}{}\r\n");
    // The lookup goes by series and shape alone: cmr7 is found although its encoding is OT1 and
    // its family cmr. Series r answers for m, which brings in after8t, and the ssub line matches
    // but adds no font.
    EXPECT_EQ(Module1::parsefd(fd, "m", "n"),
              QStringList({"pplr8t", "pplx8t", "cmr7", "capital8t", "after8t"}));
    EXPECT_EQ(Module1::parsefd(fd, "m", "sl"), QStringList({"slanted8t"}));
    // A shape or series that nothing declares gives an empty list, not the nearest match.
    EXPECT_EQ(Module1::parsefd(fd, "m", "it"), QStringList());
    EXPECT_EQ(Module1::parsefd(fd, "x", "n"), QStringList());

    // Seven remain: pplr8t, pplx8t, cmr7, capital8t, the substitution, after8t and slanted8t, at
    // indices 0 to 6.
    const QList<FdShapeDeclaration> declarations = Module1::readFdDeclarations(fd);
    ASSERT_EQ(declarations.size(), 7);
    EXPECT_EQ(declarations.at(2).encoding.toStdString(), "OT1");
    EXPECT_EQ(declarations.at(2).family.toStdString(), "cmr");
    // The substitution stays in the list as a declaration with an empty font name, so six
    // declarations match m/n above but only five fonts come back.
    EXPECT_EQ(declarations.at(4).fontName().toStdString(), "");
}

TEST_F(FdParser, SeriesSetsAndTheFirstUprightMediumFont)
{
    // Each font name tells its line apart, so the expected lists show which series were taken and
    // in what order.
    const QString fd = write("\\DeclareFontShape{T1}{x}{bx}{n}{<-> one}{}\n"
                             "\\DeclareFontShape{T1}{x}{sb}{n}{<-> two}{}\n"
                             "\\DeclareFontShape{T1}{x}{eb}{n}{<-> other}{}\n"
                             "\\DeclareFontShape{T1}{x}{b}{n}{<-> three}{}\n"
                             "\\DeclareFontShape{T1}{x}{b}{n}{<-> three}{}\n"
                             "\\DeclareFontShape{T1}{x}{l}{n}{<-> sub/x/m/n}{}\n"
                             "\\DeclareFontShape{T1}{x}{k}{it}{<-> italic}{}\n"
                             "\\DeclareFontShape{T1}{x}{k}{n}{<-> book}{}\n"
                             "\\DeclareFontShape{T1}{x}{m}{n}{<-> medium}{}\n");
    // Asking for b also takes bx and sb, but not eb. The repeated declaration shows that
    // duplicates are kept, so a caller that wants distinct names has to remove them.
    EXPECT_EQ(Module1::parsefd(fd, "b", "n"), QStringList({"one", "two", "three", "three"}));
    // Series k counts as medium, while its italic line is left out by shape.
    EXPECT_EQ(Module1::parsefd(fd, "m", "n"), QStringList({"book", "medium"}));
    // The substitution of l/n is passed over.
    EXPECT_EQ(Module1::parsefdFormn(fd).toStdString(), "book");

    // This overwrites the file that fd names as well, so checks on the first text have to stand
    // above this line.
    const QString none = write("\\DeclareFontShape{T1}{x}{b}{n}{<-> bold}{}\n");
    EXPECT_EQ(Module1::parsefdFormn(none).toStdString(), "");
    // A file that can't be opened gives the same empty results as one with no matching
    // declaration; the caller can't tell the two apart from the result.
    EXPECT_EQ(Module1::parsefdFormn(m_dir.filePath("missing.fd")).toStdString(), "");
    EXPECT_EQ(Module1::parsefd(m_dir.filePath("missing.fd"), "m", "n"), QStringList());
}

// Lines as the installed .fd files write them, read as LaTeX reads them.
TEST_F(FdParser, ReadsDeclarationsAsLaTeXDoes)
{
    // Each row is a whole file, the series and shape asked for, and the complete list of fonts
    // expected. Rows are built so that a wrong reading changes the list: if \% began a comment,
    // the rest of its line would go and b8t with it; if a lone CR did not end a comment, the first
    // line would swallow the declaration of yes.
    const struct {
        const char* what;
        QByteArray text;
        const char* series;
        const char* shape;
        QStringList fonts;
    } cases[] = {
        {"a comment after the name (omlcmm.fd)",
         "\\DeclareFontShape{OML}{cmm}{m}{it}{<-> cmmi12%\n}{}\n",
         "m",
         "it",
         {"cmmi12"}},
        {"a size function without a blank",
         "\\DeclareFontShape{OMX}{cmex}{m}{n}{<-> sfixed*cmex10}{}\n",
         "m",
         "n",
         {"cmex10"}},
        {"a size function with its scale",
         "\\DeclareFontShape{T1}{cop}{m}{n}{<-> s*[0.83]copto}{}\n",
         "m",
         "n",
         {"copto"}},
        {"a scale alone",
         "\\DeclareFontShape{T1}{cop}{m}{n}{<-> [0.83]copto}{}\n",
         "m",
         "n",
         {"copto"}},
        {"a substitution through a size function",
         "\\DeclareFontShape{T1}{x}{m}{n}{<->ssub*ppl/m/n}{}\n",
         "m",
         "n",
         {}},
        {"fields with blanks (ot1oca.fd)",
         "\\DeclareFontShape{OT1}{oca}{m} {it}{<-> ocr10}{}\n",
         "m",
         "it",
         {"ocr10"}},
        {"a series with a leading blank",
         "\\DeclareFontShape{T2A}{LinuxLibertineT-LF}{ m}{n}{<-> lin}{}\n",
         "m",
         "n",
         {"lin"}},
        {"a comment line inside the size field (somlcmm.fd)",
         "\\DeclareFontShape{OML}{cmm}{m}{it}{\n"
         "  % a bit of work\n"
         "  <-> cmmi10\n"
         "}{}\n",
         "m",
         "it",
         {"cmmi10"}},
        {"a commented-out declaration (ot1rust.fd)",
         "%\\DeclareFontShape{OT1}{rust}{m}{n}{<-> rust10}{}\n"
         "\\DeclareFontShape{OT1}{rust}{m}{n}{<-> rust17}{}\n",
         "m",
         "n",
         {"rust17"}},
        {"an escaped percent is no comment",
         "\\DeclareFontShape{T1}{x}{m}{n}{<-> a8t}{\\%}\\DeclareFontShape{T1}{x}{m}{n}{<-> "
         "b8t}{}\n",
         "m",
         "n",
         {"a8t", "b8t"}},
        {"a longer command name (allrunes)",
         "\\DeclareFontShapeWithSizes{LRA}{x}{m}{n}{<-> wrong}{}\n"
         "\\DeclareFontShape{LRA}{x}{m}{n}{<-> right}{}\n",
         "m",
         "n",
         {"right"}},
        {"a line end between two names is a blank",
         "\\DeclareFontShape{T1}{x}{m}{n}{<5> five\n<6> six}{}\n",
         "m",
         "n",
         {"six"}},
        {"CR line ends",
         "%\\DeclareFontShape{T1}{x}{m}{n}{<-> no}{}\r"
         "\\DeclareFontShape{T1}{x}{m}{n}{<-> yes%\r}{}\r",
         "m",
         "n",
         {"yes"}},
    };
    // Every row rewrites test.fd before it is parsed, and the row's description is printed on a
    // failure since the loop itself doesn't show which row it was.
    for (const auto& c : cases)
        EXPECT_EQ(Module1::parsefd(write(c.text), c.series, c.shape), c.fonts) << c.what;

    // The table row only shows that the wrong font is not listed for m/n. Parsing the text
    // directly, without a file, shows that the longer command yields no declaration at all.
    const QList<FdShapeDeclaration> allrunes =
        Module1::fdShapeDeclarations("\\DeclareFontShapeWithSizes{LRA}{x}{m}{n}{<-> wrong}{}\n");
    EXPECT_TRUE(allrunes.isEmpty());
}

// Names that package macros build (xcharter, inconsolata, newtx...) are
// unknown: only LaTeX can expand them. A blank after a control word is no
// word's end, as TeX skips it, and the macros of a size function before the
// name give a scale, not the name.
TEST_F(FdParser, FontNamesBuiltFromMacrosAreUnknown)
{
    // The two expectations describe three outcomes: a known name, a name that still holds macros
    // (unknown is true), and no name at all, where declared is empty and unknown is false. A
    // substitution belongs to the last kind even when its target contains a macro.
    const struct {
        const char* sizeField;
        const char* declared;
        bool unknown;
    } cases[] = {
        {"<-> \\Hv@@scale phvr8t", "phvr8t", false},
        {"<-> \\Hv@@scale\n    phvr8t\n", "phvr8t", false},
        {"<-> s*[\\Hv@scale] phvr8t", "phvr8t", false},
        {"<-> \\XCharter@@scale XCharter\\XCharter@@altone-Roman-osf-sc-ly1",
         "XCharter\\XCharter@@altone-Roman-osf-sc-ly1", true},
        // Not the fragment after the last blank: TeX skips that blank.
        {"<-> \\zifour@scale t1-zi4\\zifour@narrow r-\\zifour@opt",
         "t1-zi4\\zifour@narrow r-\\zifour@opt", true},
        {"<-> t1-zi4\\zifour@narrow r-\\zifour@opt", "t1-zi4\\zifour@narrow r-\\zifour@opt", true},
        {"<-> \\ntx@fontname", "\\ntx@fontname", true},
        {"<-> s*[0.9]\\ntx@fontname", "\\ntx@fontname", true},
        {"<5> five <6> \\six@scale \\six@name", "\\six@name", true},
        // A control symbol keeps the blank after it as a word's end.
        {"<-> \\, cmr10", "cmr10", false},
        {"<-> ssub * \\zifour@enc/zi4/m/n", "", false},
        {"<-> ", "", false},
    };
    for (const auto& c : cases) {
        // Names the row in every failure below, including those from the assertion.
        SCOPED_TRACE(c.sizeField);
        // The plain second declaration shows what a lookup falls through to when the first gives
        // no usable font.
        const QString fd = write("\\DeclareFontShape{T1}{x}{m}{n}{" + QByteArray(c.sizeField) +
                                 "}{}\n\\DeclareFontShape{T1}{x}{m}{n}{<-> plain8t}{}\n");
        const QList<FdShapeDeclaration> declarations = Module1::readFdDeclarations(fd);
        // The code below takes the first element, so a wrong count ends the test here.
        ASSERT_EQ(declarations.size(), 2);
        const FdShapeDeclaration& d = declarations.first();
        // The declared name keeps its macros as written but drops a scale macro before it:
        // "\Hv@@scale phvr8t" gives phvr8t.
        EXPECT_EQ(d.declaredFont().toStdString(), c.declared);
        EXPECT_EQ(d.fontNameUnknown(), c.unknown);
        // An unknown name reads as empty here, so code that uses only this method can't mistake
        // macro text for a font.
        EXPECT_EQ(d.fontName().toStdString(), c.unknown ? "" : c.declared);
        // An unknown name is never handed on as a font: the next one is.
        const QStringList known = QString(c.declared).isEmpty() || c.unknown
                                      ? QStringList{"plain8t"}
                                      : QStringList{c.declared, "plain8t"};
        EXPECT_EQ(Module1::parsefd(fd, "m", "n"), known);
        // With "<-> \ntx@fontname" first, this gives plain8t; with "<-> \Hv@@scale phvr8t" first,
        // it gives phvr8t.
        EXPECT_EQ(Module1::parsefdFormn(fd), known.first());
        // Counts declarations that name a font, known or not: \ntx@fontname gives 2 here although
        // the font lookup returns only plain8t, while the ssub row gives 1.
        EXPECT_EQ(Module1::fontDeclarations(fd, "m", "n").size(),
                  QString(c.declared).isEmpty() ? 1 : 2);
    }
}

// Every .fd file of the installed TeX Live: no upright medium font name holds
// a comment sign or a blank, and no declaration's fields keep a blank.
TEST_F(FdParser, EveryInstalledFdFileGivesPlainNames)
{
    QStringList roots;
    for (const char* variable : {"TEXMFDIST", "TEXMFMAIN", "TEXMFDEBIAN"}) {
        const QString root = TexSandbox::kpsewhich({QString("--var-value=") + variable});
        // Variables may be unset or point to the same tree; a repeated root would count its files
        // twice and weaken the thresholds at the end.
        if (!root.isEmpty() && !roots.contains(root))
            roots << root;
    }
    int files = 0;
    int named = 0;
    for (const QString& root : std::as_const(roots)) {
        QDirIterator it(root + "/tex", {"*.fd"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString fd = it.next();
            ++files;
            // An empty name is allowed, as a file may have no upright medium font; only the named
            // count records it.
            const QString name = Module1::parsefdFormn(fd);
            named += !name.isEmpty();
            EXPECT_FALSE(name.contains('%') || name.contains(' '))
                << fd.toStdString() << ": " << name.toStdString();
            for (const FdShapeDeclaration& d : Module1::readFdDeclarations(fd)) {
                // Joined so that one check covers all the fields. The name is taken from fontName,
                // which is empty for names built from macros; the declared name could rightly hold
                // a backslash.
                const QString fields = d.encoding + d.family + d.series + d.shape + d.fontName();
                EXPECT_FALSE(fields.contains('%') || fields.contains(' ') || fields.contains('\\'))
                    << fd.toStdString() << ": " << d.series.toStdString() << "/"
                    << d.shape.toStdString() << " " << d.fontName().toStdString();
            }
        }
    }
    // Without files the loop makes no checks and the test would pass having shown nothing.
    EXPECT_GT(files, 100) << "the installed .fd files were not found";
    // A parser that returned only empty names would satisfy every check in the loop, so a fair
    // number of real names is required too.
    EXPECT_GT(named, 100);
}

} // namespace
