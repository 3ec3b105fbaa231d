// The command lines of the TDS zip transfer and of the tree move, as exact
// texts: every path quoted, every "cd" followed by "&&".
#include "tds/tdstransfer.h"
#include "tds/treemovecommands.h"

#include <gtest/gtest.h>

using namespace Tds;

TEST(InstallCommands, TransferAndMoveCommandTexts)
{
    const QString w = "/home/u/Documents/tmp1234567";
    const QString t = "/home/u/it's texmf";
    const QString quotedT = "'/home/u/it'\\''s texmf'";
    // The copy and the unpack go into a hidden folder of the target first;
    // then each folder is made there and each file renamed into its place.
    // The modes of what they make come from no umask.
    const QString incoming = "'/home/u/it'\\''s texmf/.kernwick-incoming'";
    const QString moveEach = "\\( -type d -exec mkdir -p -m u=rwx,go=rx -- " + quotedT +
                             "/{} \\; -o -exec mv -fT -- {} " + quotedT +
                             "/{} \\; \\) -o -exec false {} + -quit";
    const struct {
        QString command;
        QString text;
    } cases[] = {
        {packCommand(w, "tmp1234567"),
         "cd '" + w +
             "' && /bin/rm -f 'tmp1234567.zip' && /usr/bin/zip -y -r -q -0 'tmp1234567.zip' "
             "-- *"},
        {unpackCommand(t, w + "/tmp1234567.zip", false),
         "cd " + quotedT + " && /bin/rm -rf -- " + incoming + " && /bin/mkdir -m u=rwx,go=rx -- " +
             incoming + " && /usr/bin/unzip -qq '" + w + "/tmp1234567.zip' -d " + incoming +
             " && cd " + incoming + " && /usr/bin/find . -mindepth 1 " + moveEach + " && cd " +
             quotedT + " && /bin/rm -rf -- " + incoming},
        {unpackCommand(t, w + "/tmp1234567.zip", true),
         "cd " + quotedT + " && /usr/bin/sudo /bin/rm -rf -- " + incoming +
             " && /usr/bin/sudo /bin/mkdir -m u=rwx,go=rx -- " + incoming +
             " && /usr/bin/sudo /usr/bin/unzip -qq '" + w + "/tmp1234567.zip' -d " + incoming +
             " && cd " + incoming + " && /usr/bin/sudo /usr/bin/find . -mindepth 1 " + moveEach +
             " && cd " + quotedT + " && /usr/bin/sudo /bin/rm -rf -- " + incoming},
        {movePkOutCommand(t), "cd " + quotedT + " && /bin/mv fonts/pk ."},
        {putPkBackCommand(t), "cd " + quotedT + " && /bin/mv pk fonts"},
        {saveUpdmapCommand(t, w + "/dvipdfmupd.zip",
                           {"fonts/map/dvipdfm/updmap", "fonts/map/dvipdfmx/updmap"}),
         "cd " + quotedT + " && /usr/bin/zip -y -r -q '" + w +
             "/dvipdfmupd.zip' -- 'fonts/map/dvipdfm/updmap' 'fonts/map/dvipdfmx/updmap' && "
             "/bin/rm -rf -- 'fonts/map/dvipdfm/updmap' 'fonts/map/dvipdfmx/updmap'"},
        {restoreUpdmapCommand(t, w + "/dvipsupd.zip"),
         "cd " + quotedT + " && /usr/bin/unzip -o -q '" + w + "/dvipsupd.zip' && /bin/rm -f '" + w +
             "/dvipsupd.zip'"},
        {copyFontsCommand(t, w), "cd " + quotedT + " && /bin/cp -r fonts '" + w + "'"},
        {emptyFontsCommand(t, true),
         "cd " + quotedT + " && /bin/rm -rf fonts && /bin/mkdir fonts && /bin/mv pk fonts"},
        {emptyFontsCommand(t, false),
         "cd " + quotedT + " && /bin/rm -rf fonts && /bin/mkdir fonts"},
        {copyToTargetCommand(w, t, false),
         "cd '" + w + "' && /bin/rm -rf -- " + incoming + " && /bin/mkdir -m u=rwx,go=rx -- " +
             incoming + " && /bin/cp -RP --preserve=mode -t " + incoming + " -- * && cd " +
             incoming + " && /usr/bin/find . -mindepth 1 " + moveEach + " && cd " + quotedT +
             " && /bin/rm -rf -- " + incoming},
        {copyToTargetCommand(w, t, true),
         "cd '" + w + "' && /usr/bin/sudo /bin/rm -rf -- " + incoming +
             " && /usr/bin/sudo /bin/mkdir -m u=rwx,go=rx -- " + incoming +
             " && /usr/bin/sudo /bin/cp -RP --preserve=mode -t " + incoming + " -- * && cd " +
             incoming + " && /usr/bin/sudo /usr/bin/find . -mindepth 1 " + moveEach + " && cd " +
             quotedT + " && /usr/bin/sudo /bin/rm -rf -- " + incoming},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.command, c.text);
}

TEST(InstallCommands, ArchiveStemsArePlainNames)
{
    for (const char* good : {"tmp1234567", "kw_a+b-1.x", "A"})
        EXPECT_TRUE(isPlainStem(good)) << good;
    for (const char* bad : {"", "-x", ".x", "a b", "a*", "a?", "a[b]", "a/b", "a'b", "a;b", "~"})
        EXPECT_FALSE(isPlainStem(bad)) << bad;
    EXPECT_EQ(packTree("/nonexistent", "a*"), 1); // refused before anything runs
}

TEST(InstallCommands, EnableListOfTheSystemMoveByMethod)
{
    const QString bin = "/usr/bin";
    const QString sys = "'/usr/bin/updmap-sys'";
    const QString user = "'/usr/bin/updmap-user'";
    const QString mktexlsr = "/usr/bin/sudo '/usr/bin/mktexlsr'";
    const QString sudoH = "/usr/bin/sudo -H ";
    const QString sudo = "/usr/bin/sudo ";
    const QString sync = " --nohash --nomkmap --syncwithtrees";
    const QString enable = " --nohash --nomkmap --enable ";
    const struct {
        const char* what;
        int method;
        QStringList maps;
        QStringList commands;
        QStringList refused;
    } cases[] = {
        {"sudo -H, two maps, one without its extension",
         1,
         {"kwa", "kwb.MAP"},
         {mktexlsr, sudoH + sys + sync, sudoH + sys + enable + "'Map=kwa.map'",
          sudoH + sys + enable + "'Map=kwb.MAP'", sudoH + sys + " "},
         {}},
        {"plain sudo, no map", 2, {}, {mktexlsr, sudo + sys + sync, sudo + sys + " "}, {}},
        {"method 0: updmap-user, no first commands",
         0,
         {"kwa.map"},
         {user + enable + "'Map=kwa.map'", user},
         {}},
        {"another method, no map", 7, {}, {user}, {}},
        {"names that are not plain are refused",
         1,
         {"a b.map", "$(x)", "ok.map"},
         {mktexlsr, sudoH + sys + sync, sudoH + sys + enable + "'Map=ok.map'", sudoH + sys + " "},
         {"a b.map", "$(x)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList refused;
        EXPECT_EQ(enableMovedMapsCommands(c.method, c.maps, bin, &refused), c.commands);
        EXPECT_EQ(refused, c.refused);
    }
}
