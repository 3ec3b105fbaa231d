// Finding the FontSite support files and the CD copy: the layout each needs,
// the remembered place first, then the home folder.
#include "installers/afm2tfm/fontsiteplaces.h"

#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace FontSite;

namespace {

TEST(FontSitePlaces, TheFirstFileInItsLayoutWins)
{
    TexSandbox sandbox(false);
    const QString root = sandbox.root();
    for (const char* file : {"stray/fs500tex.info-1", "support/info/fs500tex.info-1",
                             "cd/FontSite 500 CD.pdf", "copy/FontSite 500 CD.pdf"})
        writeFile(root + "/" + file);
    QDir().mkpath(root + "/support/fonts");
    QDir().mkpath(root + "/copy/Type 1");
    writeFile(root + "/cd/Type 1"); // a file, not the folder

    const Place support =
        supportPlace({root + "/stray/fs500tex.info-1", root + "/support/info/fs500tex.info-1"});
    EXPECT_EQ(support.found, Place::Found::Yes);
    EXPECT_EQ(support.file, root + "/support/info/fs500tex.info-1");
    EXPECT_EQ(support.folder, root + "/support");
    EXPECT_EQ(supportPlace({root + "/stray/fs500tex.info-1"}).found, Place::Found::NoLayout);
    EXPECT_EQ(supportPlace({}).found, Place::Found::NoFile);

    const Place cd =
        cdPlace({root + "/cd/FontSite 500 CD.pdf", root + "/copy/FontSite 500 CD.pdf"});
    EXPECT_EQ(cd.found, Place::Found::Yes);
    EXPECT_EQ(cd.folder, root + "/copy/Type 1");
    EXPECT_EQ(cdPlace({root + "/cd/FontSite 500 CD.pdf"}).found, Place::Found::NoLayout);
}

// The home folder is searched (names of any case); a remembered place still
// in its layout is taken without a search, one gone is searched for.
TEST(FontSitePlaces, RememberedFirstThenTheHomeFolder)
{
    TexSandbox sandbox(false);
    const QString home = sandbox.home();
    EXPECT_EQ(findSupport({}).found, Place::Found::NoFile);
    writeFile(home + "/Downloads/fs500/tex/FS500TEX.INFO-1");
    QDir().mkpath(home + "/Downloads/fs500/fonts");
    const Place found = findSupport({});
    EXPECT_EQ(found.file, home + "/Downloads/fs500/tex/FS500TEX.INFO-1");
    EXPECT_EQ(found.folder, home + "/Downloads/fs500");

    // Outside the home folder: found only because it was remembered.
    const QString elsewhere = sandbox.root() + "/disk/support/info/fs500tex.info-1";
    writeFile(elsewhere);
    QDir().mkpath(sandbox.root() + "/disk/support/fonts");
    EXPECT_EQ(findSupport(elsewhere).folder, sandbox.root() + "/disk/support");
    QFile::remove(elsewhere);
    EXPECT_EQ(findSupport(elsewhere).folder, home + "/Downloads/fs500");

    writeFile(home + "/cd/FontSite 500 CD.pdf");
    QDir().mkpath(home + "/cd/Type 1");
    EXPECT_EQ(findCd(sandbox.root() + "/gone.pdf").folder, home + "/cd/Type 1");
}

} // namespace
