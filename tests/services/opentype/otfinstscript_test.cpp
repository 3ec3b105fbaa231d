// The shipped otfinst script, run as the installer's copies are run: real
// otftotfm on Latin Modern fonts inside a TeX sandbox.
#include "installers/opentype/otfinsttemplate.h"
#include "installers/opentype/runfolders.h"
#include "platform/foldersnapshot.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Otfinst;

namespace {

// Ten minutes for a whole run over the four faces; the pdflatex run uses the same limit.
constexpr int kScriptTimeoutMs = 600000; // otftotfm takes seconds a font on a loaded machine

// Each test gets its own sandbox with four Latin Modern faces in work/fonts, while the composed
// scripts go to work/scripts. The tests then look for results in the sandbox's TEXMFHOME and
// TEXMFVAR. The machine must have otftotfm and the Latin Modern OpenType fonts installed.
class OtfinstScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(QDir(Platform::appFolder()).filePath("otfinst.py"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        const std::optional<Template> parsed =
            parseTemplate(QString::fromUtf8(file.readAll()), &error);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with an
        // empty template.
        ASSERT_TRUE(parsed) << error.toStdString();
        tpl = *parsed;
        // QFile::copy does not create the target's folder, so it has to exist before the loop.
        QDir().mkpath(fonts());
        for (const char* face : {"regular", "italic", "bold", "bolditalic"}) {
            const QString name = QString("lmroman10-%1.otf").arg(face);
            ASSERT_TRUE(QFile::copy("/usr/share/texmf/fonts/opentype/public/lm/" + name,
                                    fonts() + "/" + name));
        }
        home = TexSandbox::kpsewhich({"-var-value=TEXMFHOME"});
        var = TexSandbox::kpsewhich({"-var-value=TEXMFVAR"});
    }

    QString fonts() const { return sandbox.root() + "/work/fonts"; }
    QString scripts() const { return sandbox.root() + "/work/scripts"; }

    CopyValues values() const
    {
        // The fields are given by position: otftotfm's path, the folder below TEXMFHOME, the table
        // rows, the vendor, the family and the scale factor. The zlm row gives the fd files their
        // names, as in T1zlm.fd, and the empty vendor leaves the script with its own, lcdftools.
        return {Platform::texProgram("otftotfm"),
                "/tex/latex/latinmodernroman/",
                tpl.berryTable + QList<TableRow>{{"Latin Modern Roman", "zlm"}},
                "",
                "Latin Modern Roman",
                "1.0"};
    }

    // Writes the copy for encoding as script number n and runs it on the fonts.
    Platform::ProcessResult run(int n, const QString& encoding, const CopyValues& with)
    {
        const QString script = scripts() + "/otfinst" + QString::number(n);
        // If composeCopy refuses a value, value() throws and the test fails here instead of
        // running an empty script.
        writeFile(script, composeCopy(tpl, encoding, with).value().toUtf8());
        // The script is started as a program through its first line, not handed to python3, so it
        // needs the execute bit.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Platform::runProgram(script, {fonts()}, scripts(), kScriptTimeoutMs);
    }

    // Files below folder, relative to it, sorted.
    static QStringList files(const QString& folder)
    {
        // The directory iterator promises no order, hence the sort. Hidden files are not listed,
        // and a folder that does not exist gives an empty list, so a missing folder and an empty
        // one compare equal.
        QStringList found;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(folder).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    // Declared first because fonts() and scripts() build their paths from its root.
    TexSandbox sandbox;
    Template tpl;
    QString home;
    QString var;
};

} // namespace

TEST_F(OtfinstScript, MakesTheFamilyThatLaTeXTypesetsWithoutRunningUpdmap)
{
    const QStringList systemMapsBefore = files(sandbox.texmfsysvar());
    // updmap could rewrite this map without adding a file, which the list of names would not show;
    // the time of change does.
    const QDateTime pdftexMap =
        QFileInfo(sandbox.texmfsysvar() + "/fonts/map/pdftex/updmap/pdftex.map").lastModified();
    int n = 0;
    // Both runs write into the same family, as otfinst0 and otfinst1, so the second must leave the
    // files of the first in place: the fd files of both encodings are expected below.
    for (const char* encoding : {"TS1", "T1"}) {
        const Platform::ProcessResult result = run(n++, encoding, values());
        ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    }

    const QString fd = home + "/tex/latex/latinmodernroman";
    EXPECT_EQ(files(fd), QStringList({"T1zlm.fd", "T1zlmj.fd", "TS1zlm.fd", "TS1zlmj.fd",
                                      "latinmodernroman.sty"}));
    const QStringList made = files(var + "/fonts");
    // One map for two runs: the second encoding adds its lines to the vendor's map instead of
    // starting another.
    EXPECT_EQ(made.filter(QRegularExpression("\\.map$")),
              QStringList({"map/dvips/lcdftools/lcdftools.map"}));
    // Four outline files for four faces, although two encodings were run: the encodings share
    // them.
    EXPECT_EQ(made.filter(QRegularExpression("^type1/")),
              QStringList({"type1/lcdftools/latinmodernroman/LMRoman10-Bold.pfb",
                           "type1/lcdftools/latinmodernroman/LMRoman10-BoldItalic.pfb",
                           "type1/lcdftools/latinmodernroman/LMRoman10-Italic.pfb",
                           "type1/lcdftools/latinmodernroman/LMRoman10-Regular.pfb"}));
    for (const char* tfm : {"tfm/lcdftools/latinmodernroman/T1-latinmodernroman-regular.tfm",
                            "tfm/lcdftools/latinmodernroman/T1-latinmodernroman-bold-osf.tfm",
                            "tfm/lcdftools/latinmodernroman/TS1-latinmodernroman-italic.tfm",
                            "vf/lcdftools/latinmodernroman/T1-latinmodernroman-regular.vf"})
        EXPECT_TRUE(made.contains(tfm)) << tfm;
    // The names of the encoding files are left open; that there is at least one is enough.
    EXPECT_FALSE(made.filter(QRegularExpression("^enc/dvips/lcdftools/.+\\.enc$")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home + "/fonts"))
        << "nothing but the fd/sty folder in TEXMFHOME";
    EXPECT_EQ(files(sandbox.texmfsysvar()), systemMapsBefore) << "updmap never ran";
    EXPECT_EQ(
        QFileInfo(sandbox.texmfsysvar() + "/fonts/map/pdftex/updmap/pdftex.map").lastModified(),
        pdftexMap);

    // As updmap never ran, pdfTeX's default map does not know the family, so the document adds the
    // vendor's map itself; the plus sign means in addition to the default one. The text uses the
    // regular, bold and italic faces, which are the three looked for in the PDF.
    const QString doc = sandbox.root() + "/work/doc";
    writeFile(doc + "/test.tex", "\\documentclass{article}\n\\pdfmapfile{+lcdftools.map}\n"
                                 "\\usepackage[T1]{fontenc}\n\\usepackage{latinmodernroman}\n"
                                 "\\begin{document}\nOld 1234 \\textbf{bold} \\textit{italic}\n"
                                 "\\end{document}\n");
    const Platform::ProcessResult tex =
        Platform::runProgram(Platform::texProgram("pdflatex"),
                             {"-interaction=nonstopmode", "test.tex"}, doc, kScriptTimeoutMs);
    ASSERT_EQ(tex.exitCode, 0) << tex.output.toStdString();
    const Platform::ProcessResult embedded =
        Platform::runProgram("/usr/bin/pdffonts", {doc + "/test.pdf"});
    ASSERT_EQ(embedded.exitCode, 0) << embedded.output.toStdString();
    // The plus sign ends the subset tag that stands before the name of an embedded font, and the
    // trailing space ends the name, so that LMRoman10-BoldItalic could not pass for
    // LMRoman10-Bold.
    for (const char* font : {"+LMRoman10-Regular ", "+LMRoman10-Bold ", "+LMRoman10-Italic "})
        EXPECT_TRUE(embedded.output.contains(font)) << font << "\n"
                                                    << embedded.output.toStdString();
}

// Each file the script writes into the trees is named in its list first, so
// that a run that does not end whole can be taken back by path, as is the
// file beside it that is written first and then takes its place; nothing
// else is written there. The vendor's map keeps the lines of its
// other families, and otftotfm's own folder of the run is gone at the end.
// Taken back, as after a run that did not end whole, the family's files go
// and the vendor's map is as it was.
TEST_F(OtfinstScript, NamesEveryFileItWritesAndKeepsTheVendorsOtherFamilies)
{
    const QString fd = home + "/tex/latex/latinmodernroman";
    const QString maps = var + "/fonts/map/dvips/lcdftools";
    // A line and an encoding file of another family stand there before the run. They must survive
    // both the run and its taking back.
    const QByteArray other = "T1-other-regular OtherRegular <OtherRegular.pfb\n";
    writeFile(maps + "/lcdftools.map", "% the vendor's map\n" + other);
    writeFile(var + "/fonts/enc/dvips/lcdftools/a_other.enc");
    const QStringList before = files(var + "/fonts");
    // Taken before the run, since takeBackRun later needs the state from before it.
    const Platform::FolderSnapshot snapshot(runFolders(fd, var, "lcdftools", "latinmodernroman"));

    const Platform::ProcessResult result = run(0, "T1", values());
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();

    QStringList made;
    for (const QString& file : files(var + "/fonts"))
        if (!before.contains(file))
            made << var + "/fonts/" + file;
    for (const QString& file : files(fd))
        made << fd + "/" + file;
    // The map was there before the run, so the loop above leaves it out although the script
    // rewrites it; it is added by hand.
    made << maps + "/lcdftools.map";
    // Each is written beside its place first, then takes it.
    for (const QString& file : QStringList(made)) {
        // The loop walks a copy because it appends to made. For lcdftools.map it adds
        // .lcdftools.map.otfinst-part in the same folder, so the list ends twice as long.
        const QFileInfo info(file);
        made << info.path() + "/." + info.fileName() + ".otfinst-part";
    }
    made.sort();
    QStringList listed = writtenByScripts(scripts(), 0);
    listed.sort();
    // Both lists are sorted, so the order of writing does not matter, and joined into one string
    // so that a failure shows the lines that differ.
    EXPECT_EQ(listed.join('\n').toStdString(), made.join('\n').toStdString());

    QFile map(maps + "/lcdftools.map");
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QByteArray lines = map.readAll();
    EXPECT_TRUE(lines.startsWith("% the vendor's map\n" + other)) << lines.toStdString();
    // The leading line feed shows that the new entry starts a line of its own behind the old ones.
    EXPECT_TRUE(lines.contains("\nT1-latinmodernroman-regular--base LMRoman10-Regular "))
        << lines.toStdString();
    // Hidden entries are asked for too, so that a staged folder cannot be overlooked.
    EXPECT_EQ(QDir(scripts()).entryList({"staged-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());

    const Platform::LeftBehind left = takeBackRun(scripts(), 0, snapshot);
    EXPECT_EQ(left.left, QStringList());
    EXPECT_EQ(left.changed, QStringList());
    EXPECT_EQ(files(var + "/fonts"), before);
    EXPECT_EQ(files(fd), QStringList());
    // The file was read to its end and is still open. It is closed and opened again so that the
    // next read starts at the front of whatever file now stands at the path.
    map.close();
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    EXPECT_EQ(map.readAll(), "% the vendor's map\n" + other);
}

TEST_F(OtfinstScript, EndsWithAFailureAndWritesNoPackageWhenOtftotfmFailsOrANameIsNotPlain)
{
    CopyValues failing = values();
    // /bin/false does nothing and exits with 1, which makes every call of otftotfm fail without
    // touching the trees.
    failing.otftotfmPath = "/bin/false";
    const Platform::ProcessResult failed = run(0, "T1", failing);
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_TRUE(failed.output.contains("/bin/false")) << failed.output.toStdString();

    CopyValues climbing = values();
    // composeCopy accepts this vendor, as it holds no control character; the refusal comes from
    // the script itself when it runs. Used as a folder name it would lead out of the vendor's
    // place in the tree.
    climbing.vendor = "../../x";
    const Platform::ProcessResult refused = run(1, "T1", climbing);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.output.contains("cannot name a folder")) << refused.output.toStdString();

    EXPECT_FALSE(QFileInfo::exists(home + "/tex/latex/latinmodernroman/latinmodernroman.sty"));
    // Neither run may have made even the fonts folder, so this one check covers both.
    EXPECT_FALSE(QFileInfo::exists(var + "/fonts"));
    EXPECT_EQ(writtenByScripts(scripts(), 1), QStringList());
    // The staged folder has to be gone after a failed run as well.
    EXPECT_EQ(QDir(scripts()).entryList({"staged-*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}
