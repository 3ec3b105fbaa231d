// The steps of the TDS zip transfer and of the tree move, as exact texts with
// what a Stop may do to each: every path quoted, every "cd" followed by "&&";
// whatever rewrites what TeX reads runs to its end, and the rename into the
// target commits the chain.
#include "platform/paths.h"
#include "tds/tdstransfer.h"
#include "tds/treemovecommands.h"

#include <gtest/gtest.h>

using namespace Tds;
using Platform::Chain;
using Platform::StepJoin;
using Platform::StopRule;

namespace {

// Each step of chain on a line of its own: its rule, how it follows the step
// before, its text and its take-back.
std::string described(const Chain& chain)
{
    QStringList lines;
    for (const Platform::Step& step : chain.steps()) {
        const QString rule = step.rule == StopRule::Cut         ? "cut"
                             : step.rule == StopRule::RunsToEnd ? "to its end"
                                                                : "commits";
        lines << rule + (step.join == StepJoin::OnlyAfterOk ? ", after ok: " : ", always: ") +
                     step.text +
                     (step.takeBack.isEmpty() ? QString() : " | back: " + step.takeBack);
    }
    return lines.join('\n').toStdString();
}

} // namespace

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
    const QString removeIncoming = "/bin/rm -rf -- " + incoming;
    const QString sudoRemoveIncoming = "/usr/bin/sudo /bin/rm -rf -- " + incoming;
    // zip and unzip run with the option variables of every archive program unset.
    const QString env = "/usr/bin/env -u ZIP -u ZIPOPT -u UNZIP -u UNZIPOPT -u ZIPINFO -u "
                        "ZIPINFOOPT -u TAR_OPTIONS -u GZIP ";
    // What is unpacked or copied takes a tree's modes, whatever it held.
    const QString treeModes = " && /bin/chmod -R u=rwX,go=rX -- " + incoming;
    // Root reads the staged tree only out of the job's folder, checked.
    const Platform::WorkFolder work{w, 7, 42};
    const Platform::WrittenFile archive{"tmp1234567.zip", 7, 43};
    const struct {
        Chain command;
        Chain steps;
    } cases[] = {
        {{packCommand(w, "tmp1234567")},
         Chain::cut("cd '" + w + "' && /bin/rm -f 'tmp1234567.zip' && " + env +
                    "/usr/bin/zip -y -r -q -0 'tmp1234567.zip' -- *")},
        // The incoming folder is taken back until the rename into the target
        // has begun; from then on the chain runs to its end.
        {unpackCommand(t, w + "/tmp1234567.zip"),
         {{"cd " + quotedT + " && " + removeIncoming + " && /bin/mkdir -m u=rwx,go=rx -- " +
               incoming,
           StopRule::Cut, StepJoin::Always, removeIncoming},
          {env + "/usr/bin/unzip -qq '" + w + "/tmp1234567.zip' -d " + incoming + treeModes,
           StopRule::Cut, StepJoin::OnlyAfterOk},
          {"cd " + incoming + " && /usr/bin/find . -mindepth 1 " + moveEach + " && cd " + quotedT +
               " && " + removeIncoming,
           StopRule::Commits, StepJoin::OnlyAfterOk}}},
        // Root reads the archive only through the descriptor it checked.
        {rootUnpackCommand(t, work, archive),
         {{"cd " + quotedT + " && " + sudoRemoveIncoming +
               " && /usr/bin/sudo /bin/mkdir -m u=rwx,go=rx -- " + incoming,
           StopRule::Cut, StepJoin::Always, sudoRemoveIncoming},
          {work.rootStep(archive,
                         [&](const QString& path) {
                             EXPECT_EQ(path, "/dev/fd/7");
                             return env + "/usr/bin/unzip -qq '/dev/fd/7' -d " + incoming +
                                    treeModes;
                         }),
           StopRule::Cut, StepJoin::OnlyAfterOk},
          {"cd " + incoming + " && /usr/bin/sudo /usr/bin/find . -mindepth 1 " + moveEach +
               " && cd " + quotedT + " && " + sudoRemoveIncoming,
           StopRule::Commits, StepJoin::OnlyAfterOk}}},
        // What the tree move changes in a personal tree (its pk fonts,
        // updmap's output, its fonts folder) is read by TeX.
        {{movePkOutCommand(t)}, Chain::toEnd("cd " + quotedT + " && /bin/mv fonts/pk .")},
        {{putPkBackCommand(t)}, Chain::toEnd("cd " + quotedT + " && /bin/mv pk fonts")},
        {{saveUpdmapCommand(t, w + "/dvipdfmupd.zip",
                            {"fonts/map/dvipdfm/updmap", "fonts/map/dvipdfmx/updmap"})},
         Chain::toEnd("cd " + quotedT + " && " + env + "/usr/bin/zip -y -r -q '" + w +
                      "/dvipdfmupd.zip' -- 'fonts/map/dvipdfm/updmap' "
                      "'fonts/map/dvipdfmx/updmap' && /bin/rm -rf -- "
                      "'fonts/map/dvipdfm/updmap' 'fonts/map/dvipdfmx/updmap'")},
        {{restoreUpdmapCommand(t, w + "/dvipsupd.zip")},
         Chain::toEnd("cd " + quotedT + " && " + env + "/usr/bin/unzip -o -q '" + w +
                      "/dvipsupd.zip' && /bin/rm -f '" + w + "/dvipsupd.zip'")},
        // Only the work folder changes.
        {{copyFontsCommand(t, w)},
         Chain::cut("cd " + quotedT + " && /bin/cp -r fonts '" + w + "'")},
        {{emptyFontsCommand(t, true)},
         Chain::toEnd("cd " + quotedT +
                      " && /bin/rm -rf fonts && /bin/mkdir fonts && /bin/mv pk fonts")},
        {{emptyFontsCommand(t, false)},
         Chain::toEnd("cd " + quotedT + " && /bin/rm -rf fonts && /bin/mkdir fonts")},
        {copyToTargetCommand(w, t),
         {{removeIncoming + " && /bin/mkdir -m u=rwx,go=rx -- " + incoming, StopRule::Cut,
           StepJoin::Always, removeIncoming},
          {"cd '" + w + "' && /bin/cp -RP --preserve=mode -t " + incoming + " -- *" + treeModes,
           StopRule::Cut, StepJoin::OnlyAfterOk},
          {"cd " + incoming + " && /usr/bin/find . -mindepth 1 " + moveEach + " && cd " + quotedT +
               " && " + removeIncoming,
           StopRule::Commits, StepJoin::OnlyAfterOk}}},
        {rootCopyToTargetCommand(work, "TDS", t),
         {{sudoRemoveIncoming + " && /usr/bin/sudo /bin/mkdir -m u=rwx,go=rx -- " + incoming,
           StopRule::Cut, StepJoin::Always, sudoRemoveIncoming},
          {work.rootStep("cd './TDS' && /bin/cp -RP --preserve=mode -t " + incoming + " -- *" +
                         treeModes),
           StopRule::Cut, StepJoin::OnlyAfterOk},
          {"cd " + incoming + " && /usr/bin/sudo /usr/bin/find . -mindepth 1 " + moveEach +
               " && cd " + quotedT + " && " + sudoRemoveIncoming,
           StopRule::Commits, StepJoin::OnlyAfterOk}}},
        // mktexlsr rewrites the tree's ls-R.
        {{mktexlsrCommand(t)},
         Chain::toEnd("/usr/bin/sudo '" + QString(Platform::texProgram("mktexlsr")) + "' " +
                      quotedT)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(described(c.command), described(c.steps));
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
         {mktexlsr, "echo y | " + sudoH + sys + sync, sudoH + sys + enable + "'Map=kwa.map'",
          sudoH + sys + enable + "'Map=kwb.MAP'", sudoH + sys + " "},
         {}},
        {"plain sudo, no map",
         2,
         {},
         {mktexlsr, "echo y | " + sudo + sys + sync, sudo + sys + " "},
         {}},
        {"method 0: updmap-user, no first commands",
         0,
         {"kwa.map"},
         {user + enable + "'Map=kwa.map'", user},
         {}},
        {"another method, no map", 7, {}, {user}, {}},
        {"names that are not plain are refused",
         1,
         {"a b.map", "$(x)", "ok.map"},
         {mktexlsr, "echo y | " + sudoH + sys + sync, sudoH + sys + enable + "'Map=ok.map'",
          sudoH + sys + " "},
         {"a b.map", "$(x)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList refused;
        EXPECT_EQ(enableMovedMapsCommands(c.method, c.maps, bin, &refused), c.commands);
        EXPECT_EQ(refused, c.refused);
    }
}
