// Reading names from font and metric files: the installed URW and Latin
// Modern fonts, the key forms and where they stand, the FontName lines as
// afm2tfm (run on each file) and fontinst read them, every line end in every
// reader, PFB segment headers, the family names of every Type 1 font Debian
// installs, and the font names of a VPL made by vftovp.
#include "fontnames/fontheaders.h"

#include "core/module1.h"
#include "fontnames/afmmetrics.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class FontHeaders : public ::testing::Test {
protected:
    // Writes a file into the test's folder; returns its path.
    QString write(const QString& name, const QByteArray& contents)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // filler lines, then line (so that it is line filler + 1).
    static QByteArray atLine(int lineNumber, const QByteArray& line)
    {
        QByteArray text;
        for (int i = 1; i < lineNumber; ++i)
            text += "% filler " + QByteArray::number(i) + "\n";
        return text + line + "\n";
    }

    QTemporaryDir m_dir;
};

QString installed(const char* file)
{
    const QString path = TexSandbox::kpsewhich({file});
    EXPECT_FALSE(path.isEmpty()) << file << " is not installed";
    return path;
}

TEST_F(FontHeaders, ReadsTheInstalledURWAndLatinModernFiles)
{
    EXPECT_EQ(Module1::readhead(installed("utmr8a.pfb")).toStdString(), "NimbusRomNo9L-Regu");
    EXPECT_EQ(Module1::readhead(installed("lmr10.pfb")).toStdString(), "LMRoman10-Regular");
    EXPECT_EQ(Module1::readAFMhead(installed("utmr8a.afm")),
              QStringList({"NimbusRomNo9L-Regu", "Nimbus Roman No9 L"}));
    EXPECT_EQ(Module1::readAFMhead(installed("lmr10.afm")),
              QStringList({"LMRoman10-Regular", "LMRoman10"}));
    EXPECT_EQ(Module1::readPFhead(installed("utmr8a.pfb")).toStdString(), "Nimbus Roman No9 L");
    QFile pfb(installed("utmr8a.pfb"));
    ASSERT_TRUE(pfb.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        Module1::fontFileText(pfb.readAll()).startsWith("%!PS-AdobeFont-1.0: NimbusRomNo9L-Regu"))
        << "the text is read without the segment header";
}

// The interpreter that loads the font takes its last /FontName definition,
// wherever it stands before the encrypted part.
TEST_F(FontHeaders, FontNameIsTheLastEntryOfTheClearText)
{
    const struct {
        const char* what;
        QByteArray text;
        const char* expected;
    } cases[] = {
        {"with slash", "/FontName /Times-Roman def\n", "Times-Roman"},
        {"without slash", "/FontName Times-Roman def\n", "Times-Roman"},
        {"no blank after the key", "/FontName/Times-Roman def\n", "Times-Roman"},
        {"indented", "  /FontName /Times-Roman def\n", "Times-Roman"},
        {"within a line", "12 dict begin /FontName /Times-Roman def\n", "Times-Roman"},
        {"CR line ends", "%!PS\r/FontName /Times-Roman def\r", "Times-Roman"},
        {"line 51", atLine(51, "/FontName /Times-Roman def"), "Times-Roman"},
        {"line 52", atLine(52, "/FontName /Times-Roman def"), "Times-Roman"},
        {"line 900", atLine(900, "/FontName /Times-Roman def"), "Times-Roman"},
        {"the later of two", "/FontName /One def\n/FontName /Two def\n", "Two"},
        {"a comment", "/FontName /Right def\n% /FontName /Wrong def\n", "Right"},
        {"after eexec", "/FontName /Right def\ncurrentfile eexec /FontName /Hidden def\n", "Right"},
        {"eexec in a comment", "% not eexec here\n/FontName /Right def\n", "Right"},
        {"other case", "/fontname /Times-Roman def\n", ""},
        {"another key", "/FontNameX /Other def\n", ""},
        {"none", "%!PS\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Module1::readhead(write("font.pfa", c.text)).toStdString(), c.expected) << c.what;
    EXPECT_EQ(Module1::readhead(m_dir.filePath("missing.pfa")).toStdString(), "");
}

TEST_F(FontHeaders, PfbSegmentHeadersAreNotText)
{
    // A clear-text length whose bytes are line feeds.
    QByteArray clear = atLine(51, "/FontName /Times-Roman def");
    clear = clear.leftJustified(0x0a0a, '%');
    const QByteArray binary("\x0a\x0d\xff\x00", 4);
    QByteArray pfb("\x80\x01\x0a\x0a\x00\x00", 6);
    pfb += clear;
    pfb += QByteArray("\x80\x02\x04\x00\x00\x00", 6) + binary;
    pfb += QByteArray("\x80\x03", 2);
    EXPECT_EQ(Module1::fontFileText(pfb), QString::fromLatin1(clear + binary));
    EXPECT_EQ(Module1::readhead(write("font.pfb", pfb)).toStdString(), "Times-Roman");

    // A segment longer than the file gives what the file holds.
    QByteArray truncated("\x80\x01\xff\xff\x00\x00", 6);
    truncated += "/FontName /Cut-Short def\n";
    EXPECT_EQ(Module1::readhead(write("cut.pfb", truncated)).toStdString(), "Cut-Short");

    EXPECT_EQ(Module1::fontFileText(QByteArray("\x80", 1)), QString(QChar(0x80)));
    EXPECT_EQ(Module1::fontFileText(QByteArray("\x80\x01\x02", 3)), QString());
}

// The header up to StartCharMetrics, keys as fontinst reads them.
TEST_F(FontHeaders, AfmNamesKeepTheirBlanksAndLatin1)
{
    const struct {
        const char* what;
        QByteArray text;
        QStringList expected;
    } cases[] = {
        {"both",
         "StartFontMetrics 2.0\nFontName Times-Roman\nFamilyName Times\n",
         {"Times-Roman", "Times"}},
        {"blanks inside kept",
         "FamilyName  New Century Schoolbook \nFontName X\n",
         {"X", "New Century Schoolbook"}},
        {"Latin-1", "FontName Caf\xe9-Roman\n", {QString::fromUtf8("Café-Roman"), ""}},
        {"no family", atLine(51, "FontName Times-Roman"), {"Times-Roman", ""}},
        {"a family past line 51",
         atLine(52, "FamilyName Times").prepend("FontName T\n"),
         {"T", "Times"}},
        {"indented and after a tab", " FontName\tA\n\tFamilyName F\n", {"A", "F"}},
        {"a later line replaces", "FontName A\nFontName B\nFamilyName F\nFontName C\n", {"C", "F"}},
        {"the header only",
         "FontName A\nStartCharMetrics 1\nFontName B\nFamilyName F\n",
         {"A", ""}},
        {"other case", "fontname A\nFAMILYNAME F\n", {"", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Module1::readAFMhead(write("font.afm", c.text)), c.expected) << c.what;
    EXPECT_EQ(Module1::readAFMhead(m_dir.filePath("missing.afm")), QStringList({"", ""}));
}

// Each FontName line as afm2tfm and fontinst read it, the last of which each
// writes into its map line; afm2tfm itself, run on each file, names the font
// by the first word of the last of its list (or makes up "Unknown" when it
// has none).
TEST_F(FontHeaders, AfmFontNamesAsEachToolReadsThem)
{
    const QByteArray head = "StartFontMetrics 2.0\nFontName A\n";
    const QByteArray tail = "StartCharMetrics 1\nC 32 ; WX 250 ; N space ; B 0 0 0 0 ;\n"
                            "EndCharMetrics\nEndFontMetrics\n";
    const struct {
        const char* what;
        QByteArray text;
        QList<QByteArray> afm2tfm;
        QList<QByteArray> fontinst;
    } cases[] = {
        {"one", head + tail, {"A"}, {"A"}},
        {"two", head + "FontName B\n" + tail, {"A", "B"}, {"A", "B"}},
        {"past line 51", head + atLine(60, "FontName B") + tail, {"A", "B"}, {"A", "B"}},
        {"among the metrics",
         head + tail.left(19) + "FontName B\n" + tail.mid(19),
         {"A", "B"},
         {"A", "B"}},
        {"after the end", head + tail + "FontName B\n", {"A", "B"}, {"A"}},
        {"indented", head + "  FontName B\n\tFontName C\n" + tail, {"A"}, {"A", "B", "C"}},
        {"after a tab or a form feed",
         head + "FontName\tB\nFontName\fC\n" + tail,
         {"A", "B", "C"},
         {"A", "B"}},
        {"blanks kept inside", head + "FontName B C \n" + tail, {"A", "B C"}, {"A", "B C"}},
        {"no value", head + "FontName\n" + tail, {"A", ""}, {"A", ""}},
        {"another key or case", head + "FontNameX B\nfontname C\n" + tail, {"A"}, {"A"}},
        {"CR LF line ends",
         QByteArray(head + "FontName B\n" + tail).replace("\n", "\r\n"),
         {"A", "B"},
         {"A", "B"}},
        {"CR line ends",
         QByteArray(head + "FontName B\n" + tail).replace('\n', '\r'),
         {"A", "B"},
         {"A", "B"}},
        {"a CR ending a line within LF lines",
         head + "Comment x\rFontName B\n" + tail,
         {"A", "B"},
         {"A", "B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString afm = write("font.afm", c.text);
        EXPECT_EQ(Module1::afmFontNames(afm, Module1::AfmReader::Afm2tfm), c.afm2tfm);
        EXPECT_EQ(Module1::afmFontNames(afm, Module1::AfmReader::Fontinst), c.fontinst);
        // afm2tfm answers with the TFM's name and the font's: "font B".
        const Platform::ProcessResult run =
            Platform::runProgram(Platform::texProgram("afm2tfm"), {"font.afm"}, m_dir.path());
        ASSERT_EQ(run.exitCode, 0) << run.output.constData();
        const QByteArray taken = c.afm2tfm.isEmpty() ? "Unknown" : c.afm2tfm.last().split(' ')[0];
        EXPECT_EQ(run.output.trimmed(), QByteArray("font " + taken).trimmed());
    }
}

// A CR, an LF or a CR LF ends one line in every reader of font and metric
// files, whichever system wrote the file; in the mixed file the FontName
// line and a metric line end in a CR alone, before lines that end otherwise.
TEST_F(FontHeaders, EveryLineEndEndsOneLine)
{
    const QByteArrayList afmLines = {"StartFontMetrics 2.0",
                                     "Comment made on a classic Mac",
                                     "FontName Times-Roman",
                                     "FamilyName Times",
                                     "StartCharMetrics 2",
                                     "C 66 ; WX 667 ; N B ; B 17 0 593 662 ;",
                                     "C 120 ; WX 500 ; N x ; B 17 0 479 450 ;",
                                     "EndCharMetrics",
                                     "EndFontMetrics"};
    const QByteArrayList fontLines = {"%!PS-AdobeFont-1.0: Times-Roman 001.007", "11 dict begin",
                                      "/FontName /Times-Roman def",
                                      "/FamilyName (Times) readonly def", "currentfile eexec"};
    const struct {
        const char* what;
        QByteArrayList ends; // taken in turn, one for each line
    } cases[] = {
        {"LF", {"\n"}},
        {"CR LF", {"\r\n"}},
        {"CR", {"\r"}},
        {"mixed", {"\n", "\r\n", "\r"}},
    };
    const auto text = [](const QByteArrayList& lines, const QByteArrayList& ends) {
        QByteArray joined;
        for (qsizetype i = 0; i < lines.size(); ++i)
            joined += lines[i] + ends[i % ends.size()];
        return joined;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray afmText = text(afmLines, c.ends);
        const QString afm = write("font.afm", afmText);
        const QString pfa = write("font.pfa", text(fontLines, c.ends));
        const QList<QByteArray> name{"Times-Roman"};
        EXPECT_EQ(Module1::afmFontNames(afm, Module1::AfmReader::Afm2tfm), name);
        EXPECT_EQ(Module1::afmFontNames(afm, Module1::AfmReader::Fontinst), name);
        EXPECT_EQ(Module1::readAFMhead(afm), QStringList({"Times-Roman", "Times"}));
        EXPECT_EQ(Module1::readhead(pfa).toStdString(), "Times-Roman");
        EXPECT_EQ(Module1::readPFhead(pfa).toStdString(), "Times");
        int xHeight = 0;
        int capHeight = 0;
        Module1::afmHeights(QString::fromLatin1(afmText), xHeight, capHeight);
        EXPECT_EQ(xHeight, 450);
        EXPECT_EQ(capHeight, 662);
    }
}

TEST_F(FontHeaders, FamilyNameIsTheTextInParenthesesBeforeEexec)
{
    const struct {
        const char* what;
        QByteArray text;
        const char* expected;
    } cases[] = {
        {"in parentheses", "/FamilyName (Times) readonly def\n", "Times"},
        {"blanks kept inside", "/FamilyName ( Times ) readonly def\n", " Times "},
        {"not closed", "/FamilyName (Times readonly def\n", ""},
        {"no parentheses", "/FamilyName Times\n", "Times"},
        {"indented", " /FamilyName (Nimbus Sans) readonly def\n", "Nimbus Sans"},
        {"indented by a tab", "\t/FamilyName (Utopia) readonly def\n", "Utopia"},
        {"no blank after the key", "/FamilyName(LMRomanDemi10)readonly def\n", "LMRomanDemi10"},
        {"another key", "/FamilyNames (Other) def\n/FamilyName (Right) def\n", "Right"},
        {"line 31", atLine(31, "/FamilyName (Times) readonly def"), "Times"},
        {"line 101", atLine(101, "/FamilyName (Coelacanth) readonly def"), "Coelacanth"},
        {"after eexec", "currentfile eexec\n/FamilyName (Hidden) readonly def\n", ""},
        {"first entry only", "/FamilyName (Times\n/FamilyName (Other) readonly def\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Module1::readPFhead(write("font.pfa", c.text)).toStdString(), c.expected)
            << c.what;

    // A header read hands nothing through the module's line buffer.
    Module1::lines = QStringList{"left over"};
    EXPECT_EQ(Module1::readPFhead(m_dir.filePath("missing.pfa")).toStdString(), "");
    EXPECT_EQ(Module1::lines, QStringList{"left over"});
}

// The family name of every Type 1 font that Debian's font packages install and
// that has one, against the entry found by a pattern of our own in the clear
// part of the font.
TEST_F(FontHeaders, EveryInstalledType1FontWithAFamilyNameGivesIt)
{
    const Platform::ProcessResult listed = Platform::runProgram(
        "dpkg-query", {"-L", "texlive-fonts-recommended", "lmodern", "fonts-lmodern"});
    const QStringList files =
        QString::fromLocal8Bit(listed.output).split('\n').filter(QRegularExpression("\\.pf[ab]$"));
    if (files.isEmpty())
        GTEST_SKIP() << "no Debian font packages to read";
    const QRegularExpression entry("/FamilyName\\s*\\(([^)]*)\\)");
    int named = 0;
    for (const QString& file : files) {
        QFile font(file);
        ASSERT_TRUE(font.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString text = Module1::fontFileText(font.readAll());
        const QRegularExpressionMatch match = entry.match(text.left(text.indexOf("eexec")));
        if (!match.hasMatch())
            continue;
        ++named;
        EXPECT_EQ(Module1::readPFhead(file), match.captured(1)) << file.toStdString();
    }
    EXPECT_GT(named, 200) << "the packages' fonts were not read";
}

TEST_F(FontHeaders, VplFontNamesInFileOrder)
{
    const QByteArray vpl = "(VTITLE )\n(MAPFONT D 0\n   (FONTNAME ptmr8r)\n   )\n"
                           "(MAPFONT D 1\n   (fontname ptmri8r\n   )\n   )\n"
                           "(MAPFONT D 2\n   (FONTNAME ptmr8r)\n   )\n";
    EXPECT_EQ(Module1::parsevpl(write("three.vpl", vpl)),
              QStringList({"ptmr8r", "ptmri8r", "ptmr8r"}));
    EXPECT_TRUE(Module1::parsevpl(write("none.vpl", "(VTITLE )\n")).isEmpty());
    EXPECT_TRUE(Module1::parsevpl(write("empty.vpl", "")).isEmpty());
    EXPECT_TRUE(Module1::parsevpl(m_dir.filePath("missing.vpl")).isEmpty());

    // The property list that vftovp makes of an installed virtual font.
    const QString vf = installed("ptmr8t.vf");
    const QString tfm = installed("ptmr8t.tfm");
    const QString out = m_dir.filePath("ptmr8t.vpl");
    const Platform::ProcessResult run =
        Platform::runProgram(Platform::texProgram("vftovp"), {vf, tfm, out});
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    EXPECT_EQ(Module1::parsevpl(out), QStringList({"ptmr8r"}));
}

} // namespace
