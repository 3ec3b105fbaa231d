// The DVI listing file: its name beside the DVI file, its lines, and the
// model that shows the same rows.
#include "tests/kit/testfiles.h"
#include "tests/viewers/dvibytes.h"
#include "tests/viewers/listingbytes.h"
#include "viewers/dvidecoder.h"
#include "viewers/dvilistingfile.h"
#include "viewers/dvilistmodel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>

TEST(DviListingFile, NameReplacesTheLastThreeCharactersAndNeverTheDviItself)
{
    const std::pair<const char*, const char*> cases[] = {
        {"paper.dvi", "paper.sav"},
        {"paper", "pasav"},
        {"abc", "sav"},
        {"ab", "sav"},
        {"paper.sav", "paper.sav.sav"},
        {"sav", "sav.sav"},
        {"a b;c.dvi", "a b;c.sav"},
    };
    for (const auto& [dvi, listing] : cases)
        EXPECT_EQ(DviListingFile::nameFor(dvi), listing) << dvi;
}

TEST(DviListingFile, OneTabSeparatedLinePerRowWithCellsAsTheyAre)
{
    // A tab and a line feed set by the page stay in their cell; a code above
    // 127 is written as its Latin-1 character in UTF-8.
    DviBytes dvi;
    dvi.pre("c")
        .bop()
        .fntDef1(3, 655360, 655360, "cmr10")
        .op(174)
        .text("a\tb\nc")
        .op(133)
        .bytes({0xE9});
    dvi.op(140).op(242).u32(0x7FFFFFFF);
    const DviListing listing = DviDecoder::decode(dvi.data(), true);
    EXPECT_EQ(listingBytes(listing),
              "247\tpre\tc\n"
              "139\tbop\t\n"
              "243\tfdef1(3)\tcmr10*1000\n"
              "174\tusefnt(3)\ta\tb\nc\xC3\xA9\n"
              "140\teop\t\n"
              "\tcut short\txxx4 at offset 91 is cut short: special text runs past the end "
              "(2147483647 bytes wanted, 0 left) at offset 96\n");

    EXPECT_EQ(listingBytes(DviListing()), "");
    EXPECT_EQ(listingBytes(DviDecoder::decode(DviBytes().text("ab").data(), false)), "\t\tab\n");
}

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// The file's lines made from the cells the list shows.
QByteArray linesOfCells(const DviListing& listing)
{
    QString lines;
    for (qsizetype i = 0; i < listing.rowCount(); ++i)
        lines +=
            listing.cell(i, 0) + u'\t' + listing.cell(i, 1) + u'\t' + listing.cell(i, 2) + u'\n';
    return lines.toUtf8();
}

} // namespace

// A page typeset by latex (fixtures/dvi/page.tex: several fonts, a scaled
// one, a rule, a special, accented letters of a T1 font) gives the listing
// files that were saved from it before, byte for byte, filtered or not.
TEST(DviListingFile, ARealDocumentIsSavedAsItAlwaysWas)
{
    const QDir fixtures(fixturePath("dvi"));
    QTemporaryDir dir;
    for (const auto& [fontChangesOnly, expected] :
         {std::pair{false, "page.sav"}, std::pair{true, "page-fonts.sav"}}) {
        DviListing listing;
        QString error;
        ASSERT_TRUE(
            DviDecoder::decodeFile(fixtures.filePath("page.dvi"), fontChangesOnly, listing, &error))
            << error.toStdString();
        const QString saved = dir.filePath(expected);
        ASSERT_EQ(DviListingFile::save(listing, dir.path(), expected).toStdString(), "");
        EXPECT_EQ(readFile(saved), readFile(fixtures.filePath(expected))) << expected;
        EXPECT_EQ(readFile(saved), linesOfCells(listing)) << expected;
    }
}

// Lines and texts far larger than the blocks the file is written in: a text
// of 300,000 characters before the first row (half of them above 127), many
// rows with font numbers, and a failure at the end; the file holds what the
// cells show.
TEST(DviListingFile, ALongListingIsWrittenWholeAcrossItsBlocks)
{
    DviBytes dvi;
    for (int i = 0; i < 150000; ++i)
        dvi.op(128).bytes({0xE9}).text("a");
    dvi.bop();
    for (int i = 0; i < 40000; ++i)
        dvi.op(235).bytes({i % 256}).text("xy").op(172);
    dvi.op(140).op(242).u32(7).text("ps");
    QTemporaryDir dir;
    for (const bool fontChangesOnly : {false, true}) {
        const DviListing listing = DviDecoder::decode(dvi.data(), fontChangesOnly);
        ASSERT_FALSE(listing.failure().isEmpty());
        const QString saved = dir.filePath("long.sav");
        ASSERT_EQ(DviListingFile::save(listing, dir.path(), "long.sav").toStdString(), "");
        const QByteArray expected = linesOfCells(listing);
        EXPECT_GT(expected.size(), 1000000);
        EXPECT_TRUE(readFile(saved) == expected) << "filter " << fontChangesOnly;
    }
}

// A save on a full file system replaces nothing: the earlier listing stays
// whole, no temporary file is left beside it, and the system's reason is told.
TEST(DviListingFile, ASaveOnAFullFileSystemKeepsTheEarlierListing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the file system is mounted as root";
    QTemporaryDir dir;
    const QString folder = dir.filePath("small");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray native = QFile::encodeName(folder);
    ASSERT_EQ(::mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k,mode=0700"), 0);
    const auto unmount = qScopeGuard([&] { ::umount2(native.constData(), MNT_DETACH); });

    const DviListing earlier = DviDecoder::decode(DviBytes().pre("c").bop().op(140).data(), false);
    ASSERT_EQ(DviListingFile::save(earlier, folder, "t7.sav").toStdString(), "");
    const QByteArray earlierBytes = readFile(folder + "/t7.sav");
    // The rest of the file system filled up.
    {
        const int fill = ::open(QFile::encodeName(folder + "/fill").constData(),
                                O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fill, 0);
        const QByteArray block(4096, 'f');
        while (::write(fill, block.constData(), block.size()) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fill);
    }
    // A listing larger than the earlier one and whatever room is left.
    DviBytes longer;
    longer.pre("c").bop();
    for (int i = 0; i < 2000; ++i)
        longer.op(235).bytes({i % 256});
    const DviListing listing = DviDecoder::decode(longer.op(140).data(), false);
    const QString told = DviListingFile::save(listing, folder, "t7.sav");
    EXPECT_EQ(told.toStdString(),
              ("Could not write " + folder + "/t7.sav: No space left on device").toStdString());
    EXPECT_EQ(readFile(folder + "/t7.sav"), earlierBytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"fill", "t7.sav"}));
}

TEST(DviListModel, ShowsTheListingsRowsUnderTheHeadings)
{
    DviListModel model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Opcode");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Instruction");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Followed by text:");

    model.setListing(
        DviDecoder::decode(DviBytes().bop().op(133).bytes({0xE9}).op(140).data(), false));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "139");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "bop");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "133");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QString(QChar(0xE9)));
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "eop");
    EXPECT_FALSE(model.data(model.index(2, 1), Qt::DecorationRole).isValid());
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}
