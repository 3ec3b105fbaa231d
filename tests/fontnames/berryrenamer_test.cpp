// The renamer's logic on fixture folders: which files take part, the
// proposals in their order of preference, and renaming that never replaces.
#include "fontnames/berryrenamer.h"

#include "tests/fontnames/fontnamesfixture.h"
#include "tests/kit/testfiles.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {

// The temporary folder is a member, so a test starts with no files and leaves none behind. The
// "work" folder isn't created here: the first write() depends on writeFile making missing parent
// folders, as it must for "sub/x.afm" too.
class BerryRenamerTest : public FontNamesTest {
protected:
    QString write(const QString& name, const QByteArray& contents = {})
    {
        const QString path = QDir(folder()).filePath(name);
        writeFile(path, contents);
        return path;
    }
    // A file that can't be opened reads as "<missing>", which keeps it distinct from an empty one
    // in a failed comparison.
    QByteArray contents(const QString& name) const
    {
        QFile file(QDir(folder()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Hidden files count, so a stray dot file would show up. The order ignores case, which puts
    // "MyName.pfb" between "keep.afm" and "ptmr8a.afm" in the expected list.
    QStringList listing() const
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    }
    // The work folder lies one level inside the test's own temporary folder:
    // a name that climbs out ("../x") stays in the test's folder.
    QString folder() const { return m_dir.filePath("work"); }

    QTemporaryDir m_dir;
};

TEST(BerryRenamerFiles, OnlyOneDotAndAFontOrMetricExtensionTakePart)
{
    // ".afm" has an empty base name but still exactly one dot, so it takes part.
    for (const char* name : {"ptmr8a.afm", "x.AFM", "x.Pfb", "x.PFA", ".afm"})
        EXPECT_TRUE(BerryRenamer::participates(name)) << name;
    for (const char* name : {"a.b.afm", "readme.txt", "font", "x.afm.bak", "x.tfm", "afm"})
        EXPECT_FALSE(BerryRenamer::participates(name)) << name;
}

TEST_F(BerryRenamerTest, OneRowPerBaseNameWhateverItsCase)
{
    write("ptmr8a.afm", "FontName Times-Roman\n");
    // Same base name in another case: this joins the row of ptmr8a.afm, whose spelling and
    // declared name win over "/Other".
    write("PTMR8A.PFB", "/FontName /Other def\n");
    write("a.b.afm", "FontName X\n");
    write("readme.txt");
    write("font");
    // Valid by name, but one folder down: its absence from fn shows that the scan doesn't descend.
    write("sub/x.afm", "FontName X\n");

    const BerryRenamer::Scan scan = BerryRenamer::scanFolder(folder());
    // fn lists the files as spelled on disk, while slst and proposals run in parallel with one
    // entry per base name.
    EXPECT_EQ(scan.fn, QStringList({"ptmr8a.afm", "PTMR8A.PFB"}));
    EXPECT_EQ(scan.slst, QStringList({"ptmr8a"}));
    EXPECT_EQ(scan.proposals, QStringList({"Times-Roman"}));
}

TEST_F(BerryRenamerTest, ProposesTheDatabaseNameElseWhatTheFirstFontFileDeclares)
{
    // The database knows this base name, so its "ptmr8a" beats the "Whatever" the file declares.
    write("tir_____.pfb", "/FontName /Whatever def\n");
    write("Foo.afm", "FontName My-Font\n");
    write("foo.pfb", "/FontName /Other def\n");
    // The AFM is read, and declares no name: the PFB is not asked.
    write("Bar.afm", "FamilyName Bar\n");
    write("Bar.pfb", "/FontName /BarFont def\n");
    // With no AFM, the PFB is asked before the PFA: "BazFont" is proposed, not "Wrong".
    write("Baz.PFB", "/FontName /BazFont def\n");
    write("Baz.pfa", "/FontName /Wrong def\n");
    // The name is found without its leading slash too.
    write("qux.pfa", "/FontName Qux-Regular def\n");
    write(".afm", "FontName Hidden\n");

    const BerryRenamer::Scan scan = BerryRenamer::scanFolder(folder());
    // Rows sort without regard to case, the empty base name first; the proposals below must be
    // read by the same index, so "ptmr8a" belongs to "tir_____".
    EXPECT_EQ(scan.slst, QStringList({"", "Bar", "Baz", "Foo", "qux", "tir_____"}));
    EXPECT_EQ(scan.proposals,
              QStringList({"Hidden", "", "BazFont", "My-Font", "Qux-Regular", "ptmr8a"}));
    EXPECT_TRUE(BerryRenamer::scanFolder(QDir(folder()).filePath("no-such-folder")).fn.isEmpty());
}

TEST_F(BerryRenamerTest, RenamesWithLowerCaseExtensionsAndNeverReplaces)
{
    // Keyed by base name. Blanks around a name are trimmed, and a name that is empty after that
    // leaves its files alone without a report. Thus "taken" stays where it is and blocks "y",
    // while "a1" and "b1" compete for one target.
    const QMap<QString, QString> newNames = {
        {"Times", " ptmr8a "}, {"x", "MyName"},   {"keep", "   "},     {"y", "taken"},
        {"a1", "same"},        {"b1", "same"},    {"evil", "../evil"}, {"dot", "."},
        {"dots", ".."},        {"gone", "found"}, {"taken", ""},
    };
    // Each file holds its own original name, so its contents tell later where it came from.
    for (const char* name : {"Times.AFM", "times.pfb", "x.pfb", "keep.afm", "y.afm", "a1.afm",
                             "b1.afm", "evil.afm", "dot.afm", "dots.afm", "gone.afm", "taken.afm"})
        write(name, name);
    const BerryRenamer::Scan scan = BerryRenamer::scanFolder(folder());
    QStringList typed;
    // typed must line up with slst entry by entry. The map lookup respects case, so its keys need
    // the spelling the scan chose: "Times", not "times".
    for (const QString& base : scan.slst)
        typed << newNames.value(base);
    // Removed only after the scan, so fn still lists it. It must turn up neither as "found.afm"
    // nor in the report.
    ASSERT_TRUE(QFile::remove(QDir(folder()).filePath("gone.afm"))); // by someone else, meanwhile

    const QList<BerryRenamer::Skipped> skipped =
        BerryRenamer::renameFiles(folder(), scan.fn, scan.slst, typed);

    // Twelve files were written and one removed, which leaves eleven: four renamed, seven under
    // their old names.
    const QStringList expected = {"b1.afm",   "dot.afm",    "dots.afm",   "evil.afm",
                                  "keep.afm", "MyName.pfb", "ptmr8a.afm", "ptmr8a.pfb",
                                  "same.afm", "taken.afm",  "y.afm"};
    EXPECT_EQ(listing(), expected);
    // Every file kept its contents, the one in the way above all.
    EXPECT_EQ(contents("ptmr8a.afm"), "Times.AFM");
    EXPECT_EQ(contents("ptmr8a.pfb"), "times.pfb");
    // a1 came first and got the name; b1 was then refused, not written over it.
    EXPECT_EQ(contents("same.afm"), "a1.afm");
    EXPECT_EQ(contents("taken.afm"), "taken.afm");

    // One heading, then a line per skipped file. The kept, the vanished and the renamed files are
    // absent.
    EXPECT_EQ(BerryRenamer::skippedReport(skipped).toStdString(),
              "These files were not renamed:\n"
              "b1.afm: same.afm exists already\n"
              "dot.afm: \".\" is not a plain file name\n"
              "dots.afm: \"..\" is not a plain file name\n"
              "evil.afm: \"../evil\" is not a plain file name\n"
              "y.afm: taken.afm exists already");
    // This path is in the test's temporary folder, one level above "work", where a followed "../"
    // would have put the file.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath("../evil.afm")));
    EXPECT_EQ(BerryRenamer::skippedReport({}), QString());
}

} // namespace
