// The folder sections of a tree: read from an ls-R file, and listed from the
// tree itself exactly as "ls -R" lists it.
#include "core/lsrsections.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Sections as one line: "/: a, b | /fonts: tfm".
std::string describe(const QList<LsrSection>& sections)
{
    // An empty section still gives its parent and ": ", so a list with an empty /tex reads "/tex:
    // | /fonts: a.tfm", with two blanks before the bar.
    QStringList parts;
    for (const LsrSection& section : sections)
        parts << section.parent + ": " + section.entries.join(", ");
    return parts.join(" | ").toStdString();
}

// The sink keeps a reference to the list, so the list must outlive it. It appends and never
// clears, which is why each reading below starts with a list of its own.
LsrSink collectInto(QList<LsrSection>& sections)
{
    return [&sections](const LsrSection& section) { sections << section; };
}

// A heading loses its leading dot and its colon: "./fonts:" gives "/fonts", and "./:" gives "/".
// In the first case the line ".:" right after "./:" is an entry of the top folder, not a second
// heading.
TEST(ReadLsrFile, SplitsTheListIntoFolderSections)
{
    const struct {
        const char* what;
        QByteArray text;
        std::string sections;
    } cases[] = {
        {"as mktexlsr writes it",
         "% ls-R -- filename database for kpathsea; do not change this line.\n"
         "./:\n.:\nfonts\nls-R\ntop.tex\n\n./fonts:\ntfm\n\n./fonts/tfm/public:\ncmr10.tfm\n"
         "cmr12.tfm\n",
         "/: .:, fonts, ls-R, top.tex | /fonts: tfm | /fonts/tfm/public: cmr10.tfm, cmr12.tfm"},
        {"CR LF line ends", "% ls-R\r\n./:\r\na.sty\r\n\r\n./tex:\r\nb.sty\r\n",
         "/: a.sty | /tex: b.sty"},
        {"stray empty lines and an empty section", "% ls-R\n\n./tex:\n\n\n./fonts:\na.tfm\n\n\n",
         "/tex:  | /fonts: a.tfm"},
        {"banner alone", "% ls-R\n", ""},
        {"no line feed at the end", "% ls-R\n./tex/latex:\nx.cls", "/tex/latex: x.cls"},
        {"names as they stand", "% ls-R\n./tex/latex/o'brien:\no'brien.sty\nname with blank.sty\n",
         "/tex/latex/o'brien: o'brien.sty, name with blank.sty"},
    };
    QTemporaryDir folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath("ls-R");
        writeFile(path, c.text);
        QList<LsrSection> sections;
        QString error;
        ASSERT_TRUE(readLsrFile(path, collectInto(sections), &error));
        EXPECT_EQ(describe(sections), c.sections);
    }
}

// Read in pieces, the sections of a list are those of the whole, whatever
// the number of pieces and wherever the empty lines fall.
TEST(SplitLsrBody, PiecesHoldTheWholeListsSectionsInOrder)
{
    // Runs the pieces one after the other and joins their sections into one line in the form of
    // describe(), so a cut that lost, doubled or reordered a section would show as a different
    // string.
    const auto describeRaw = [](const std::vector<QByteArrayView>& pieces) {
        QStringList parts;
        for (const QByteArrayView piece : pieces) {
            forEachLsrSection(piece, [&parts](const LsrRawSection& section) {
                QStringList entries;
                for (const QByteArrayView entry : section.entries)
                    entries << QString::fromUtf8(entry);
                parts << QString::fromUtf8(section.parent) + ": " + entries.join(", ");
            });
        }
        return parts.join(" | ").toStdString();
    };
    // Forty filled sections, more than the largest number of parts tried below, so that every
    // split has enough headings to cut at.
    QByteArray many = "% ls-R\n";
    for (int i = 0; i < 40; ++i)
        many += "./f" + QByteArray::number(i) + ":\na" + QByteArray::number(i) + ".tfm\nb.vf\n\n";
    // The short lists put runs of empty lines, empty sections, CR LF and a missing last line end
    // where a cut may fall; the last has no section at all.
    const QByteArray cases[] = {
        many,
        "% ls-R\n\n\n./tex:\n\n\n\n./fonts:\na.tfm\n\n\n./x:\ny\n\n./z:\n",
        "% ls-R\r\n./:\r\na.sty\r\n\r\n./tex:\r\nb.sty\r\n\r\n./t2:\r\nc.sty\r\n",
        "% ls-R\n./a:\nx\n\n./b:\ny",
        "% ls-R\n",
    };
    for (const QByteArray& text : cases) {
        SCOPED_TRACE(text.left(40).toStdString());
        // The body and its pieces are views, not copies, so the text they point into has to stay
        // alive and unchanged while they are used.
        const QByteArrayView body = lsrBody(text);
        const std::string whole = describeRaw({body});
        for (int parts = 1; parts <= 12; ++parts) {
            const std::vector<QByteArrayView> pieces = splitLsrBody(body, parts);
            // Only an upper bound, because a list may have fewer sections than parts asked for:
            // the one with ./a and ./b has two, and is still split for up to 12.
            EXPECT_LE(pieces.size(), std::size_t(parts));
            EXPECT_EQ(describeRaw(pieces), whole) << parts << " parts";
        }
    }
    // The bound in the loop would also accept a split that gives back one piece every time; forty
    // sections asked for in eight parts must really give eight.
    EXPECT_EQ(splitLsrBody(lsrBody(many), 8).size(), 8u);
}

TEST(ReadLsrFile, MissingOrFolderListIsAnError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder"));
    for (const QString& name : {QStringLiteral("missing"), QStringLiteral("folder")}) {
        QList<LsrSection> sections;
        QString error;
        EXPECT_FALSE(readLsrFile(folder.filePath(name), collectInto(sections), &error));
        // Only the message up to the opening parenthesis is compared; the reason that follows it
        // is left open.
        EXPECT_TRUE(error.startsWith("cannot read " + folder.filePath(name) + " ("))
            << error.toStdString();
        EXPECT_TRUE(sections.isEmpty());
    }
}

TEST(ListTreeAsLsr, GivesTheSectionsThatLsRecursiveWrites)
{
    QTemporaryDir tree;
    const QString root = tree.path();
    // The names test order and omission. In byte order B.sty comes before _under.sty and that
    // before a.sty; names with a leading dot are left out by ls. Folder a comes before a-b, though
    // sorting whole paths would turn them round, as "-" (0x2d) is less than "/" (0x2f).
    for (const char* file :
         {"top.tex", "B.sty", "a.sty", "_under.sty", ".hidden.sty", ".git/HEAD.tex",
          "fonts/tfm/public/cm/cmr10.tfm", "fonts/tfm/public/cm/CMR10.TFM", "fonts/vf/odd.vf/x.vf",
          "tex/latex/o'brien/o'brien.sty", "tex/latex/blank name/b c.sty", "tex/latex/a-b/z.cls",
          "tex/latex/a/y.cls", "tex/latex/\xc3\xa9t\xc3\xa9/e.sty"})
        writeFile(root + "/" + QString::fromUtf8(file), {});
    // A folder without entries still gets a heading from ls, so it must appear as an empty
    // section.
    ASSERT_TRUE(QDir(root + "/fonts/tfm").mkdir("empty"));
    ASSERT_TRUE(QFile::link(root + "/tex", root + "/fonts/linked")); // listed, not entered
    ASSERT_TRUE(QFile::link(root + "/nowhere", root + "/tex/broken.sty"));

    // What a rebuilt ls-R would hold, written outside the tree.
    QTemporaryDir other;
    // LC_ALL=C makes ls sort by byte value instead of by the user's locale. The && makes a failed
    // cd show in the exit code, where ls would otherwise list some other folder.
    const Platform::ProcessResult listing =
        Platform::runShell(Platform::Chain::cut("cd " + shq(root) + " && LC_ALL=C ls -R"));
    ASSERT_EQ(listing.exitCode, 0) << listing.output.constData();
    // The output of ls opens with ".:", so behind the added "./:" that line is read as the first
    // entry of the top section.
    writeFile(other.filePath("ls-R"), "% ls-R - - Created by hand\n./:\n" + listing.output);
    QList<LsrSection> expected;
    QString error;
    ASSERT_TRUE(readLsrFile(other.filePath("ls-R"), collectInto(expected), &error));
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_EQ(expected.first().entries.value(0), ".:"); // ls's own heading of the top folder
    // The listing made from the tree has no such entry, so it goes before the two are compared.
    // The checks above come first because removeFirst() needs a list that is not empty.
    expected.first().entries.removeFirst();

    QList<LsrSection> listed;
    ASSERT_TRUE(listTreeAsLsr(root, collectInto(listed), &error)) << error.toStdString();
    EXPECT_EQ(describe(listed), describe(expected));
    // The sections go to the sink alone; listing a tree must not leave an ls-R file in it.
    EXPECT_FALSE(QFile::exists(root + "/ls-R"));
}

TEST(ListTreeAsLsr, MissingFolderIsAnError)
{
    QTemporaryDir folder;
    QList<LsrSection> sections;
    QString error;
    EXPECT_FALSE(listTreeAsLsr(folder.filePath("missing"), collectInto(sections), &error));
    // Here the whole message is fixed, with no reason in parentheses as readLsrFile gives.
    EXPECT_EQ(error, "cannot read the folder " + folder.filePath("missing"));
    EXPECT_TRUE(sections.isEmpty());
}

} // namespace
