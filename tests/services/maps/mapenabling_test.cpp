// The map enabling window's logic: updmap's list of enabled maps, the
// "MixedMap" names, the rows of the list and the command chain of "Update".
#include "core/module1.h"
#include "maps/mapenabling.h"
#include "tests/kit/recordedoutput.h"
#include "tests/maps/maptestfiles.h"

#include <gtest/gtest.h>

using namespace Module1;

// Checks the steps behind switching font maps: reading updmap's listing and configuration lines,
// building rows from them, and turning ticked rows into shell commands. Names found enabled or
// mixed become marks on the rows, and those marks decide which updmap option a ticked row gets.
// The tests compare whole lists of strings, so order and spacing count, and the planned commands
// are compared as text, not run here. The row test also depends on the global texmfhome, which it
// sets and puts back.
TEST(MapEnabling, EnabledMapsOfUpdmapsListing)
{
    // Recorded: charter.map disabled in TEXMFSYSCONFIG's copy, kwcrlf.map
    // enabled there on a CR LF line and not installed.
    const QStringList enabled = enabledMapsOf(recordedOutput("updmap", "listmaps-sys.txt"));
    EXPECT_EQ(enabled.size(), 40);
    for (const char* name : {"cm.map", "lm.map", "dvips35.map", "kwcrlf.map", "txfonts.map"})
        EXPECT_TRUE(enabled.contains(name)) << name;
    EXPECT_FALSE(enabled.contains("charter.map"));
    // A carriage return left on a name would fail endsWith, so this also covers the CR LF line.
    for (const QString& name : enabled)
        EXPECT_TRUE(name.endsWith(".map") && !name.contains(' ')) << name.toStdString();

    // Only cr.map and k.map pass: "Map" and "KanjiMap" both count, and the carriage return is
    // dropped even inside the name field. A disabled map, another keyword, a line without a status
    // and an indented line are each left out.
    EXPECT_EQ(enabledMapsOf("Map\tcr.map\r\tenabled\t/x/updmap.cfg\r\n"
                            "KanjiMap\tk.map\tenabled\tbuiltin\n"
                            "Map\toff.map\tdisabled\t/x\n"
                            "Other\to.map\tenabled\t/x\n"
                            "Map\tshort.map\n"
                            "  Map\tindented.map\tenabled\t/x\n"),
              QStringList({"cr.map", "k.map"}));
}

TEST(MapEnabling, MixedMapNames)
{
    // The keyword matches in any case, a "#!" line does not count here, and of two names on a line
    // the last is taken, hence y.map.
    const QStringList distribution = {"MixedMap cm.map", "mixedmap lower.map", "Map a.map",
                                      "#! MixedMap off.map", "MixedMap x.map y.map"};
    // Here a "#!" line does count, so pdis.map is listed. CM.MAP repeats cm.map but for case and
    // adds nothing, and noext lacks the ".map" ending, which padd.Map has in another case.
    const QStringList personal = {"#! MixedMap pdis.map", "MixedMap CM.MAP", "MixedMap noext",
                                  "Map m.map", "MixedMap padd.Map"};
    EXPECT_EQ(mixedMapsOf(distribution, personal),
              QStringList({"cm.map", "lower.map", "y.map", "pdis.map", "padd.Map"}));
    EXPECT_EQ(mixedMapsOf({}, {}), QStringList());
}

TEST(MapEnabling, RowsSortedWithTheirOwnMarks)
{
    const QString savedHome = texmfhome;
    texmfhome = "/home/kw/texmf";
    const QMap<QString, QString> mapdict = {{"b.map", "/usr/share/texmf/fonts/map/dvips/b.map"},
                                            {"A.map", "/usr/share/texmf/fonts/map/dvips/A.map"},
                                            {"c.map", "/home/kw/texmf/fonts/map/dvips/c.map"},
                                            {"d.map", "/usr/local/share/texmf/fonts/map/d.map"}};
    const QStringList maplist = sortedMapNames(mapdict);
    EXPECT_EQ(maplist, QStringList({"A.map", "b.map", "c.map", "d.map"}));

    // Shows the folder right above the file: ".../dvips/b.map" gives "dvips", ".../map/d.map"
    // gives "map".
    auto summary = [](const QList<MapListRow>& rows) {
        QStringList lines;
        for (const MapListRow& row : rows)
            lines << row.name + (row.enabled ? " X" : " -") + (row.mixed ? " mixed" : "") +
                         (row.change ? " change" : "") + " " + row.path.section('/', -2, -2);
        return lines;
    };
    // Both lists differ in case from the map names, yet a.map marks A.map and C.MAP marks c.map.
    const QStringList enabled = {"a.map", "c.map", "d.map"};
    const QStringList mixed = {"C.MAP", "D.map"};
    EXPECT_EQ(summary(mapListRows(maplist, mapdict, enabled, mixed, false)),
              QStringList(
                  {"A.map X dvips", "b.map - dvips", "c.map X mixed dvips", "d.map X mixed map"}));
    // The last argument drops c.map, the one file below texmfhome. d.map moves up a place and must
    // keep its own marks, not take those of c.map.
    EXPECT_EQ(summary(mapListRows(maplist, mapdict, enabled, mixed, true)),
              QStringList({"A.map X dvips", "b.map - dvips", "d.map X mixed map"}));
    texmfhome = savedHome;
}

TEST(MapEnabling, UpdateChainByMethod)
{
    const QString bin = "/usr/bin";
    const QString sys = "'/usr/bin/updmap-sys'";
    const QString user = "'/usr/bin/updmap-user'";
    const QString mktexlsr = "/usr/bin/sudo '/usr/bin/mktexlsr'";
    const QString sync = " --nohash --nomkmap --syncwithtrees";
    // Two leading blanks fit the sudo commands; the updmap-user ones have one, hence mid(1) below.
    const QString disable = "  --nohash --nomkmap --disable 'a.map'";
    const QString mixedB = "  --nohash --nomkmap --enable 'MixedMap=b.map'";
    const QString mapC = "  --nohash --nomkmap --enable 'Map=c.map'";
    // a enabled, b not and mixed, c not; d is not ticked. An enabled map is
    // disabled whatever its "MixedMap" box says.
    const QList<MapListRow> rows = {{"a.map", "", true, true, true},
                                    {"b.map", "", false, true, true},
                                    {"c.map", "", false, true, false},
                                    {"d.map", "", true, false, false}};
    const QString sudoH = "/usr/bin/sudo -H ";
    const QString sudo = "/usr/bin/sudo ";
    // Methods 1 and 2 differ only in sudo's -H for updmap-sys. Method 0 needs neither sudo nor
    // mktexlsr, and method 7 also leaves out the sync. As --nomkmap holds back the map files in
    // the earlier steps, the bare updmap call at the end writes them once for all changes.
    const struct {
        int method;
        QStringList commands;
    } cases[] = {
        {1,
         {mktexlsr, "echo y | " + sudoH + sys + sync, sudoH + sys + disable, sudoH + sys + mixedB,
          sudoH + sys + mapC, sudoH + sys + " "}},
        {2,
         {mktexlsr, "echo y | " + sudo + sys + sync, sudo + sys + disable, sudo + sys + mixedB,
          sudo + sys + mapC, sudo + sys + " "}},
        {0,
         {"echo y | " + user + sync, user + disable.mid(1), user + mixedB.mid(1),
          user + mapC.mid(1), user}},
        {7, {user + disable.mid(1), user + mixedB.mid(1), user + mapC.mid(1), user}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const MapSwitchPlan plan = planMapSwitches(c.method, rows, bin);
        EXPECT_EQ(plan.commands, c.commands);
        EXPECT_TRUE(plan.refused.isEmpty());
    }

    // Nothing ticked: no command at all.
    QList<MapListRow> none = rows;
    for (MapListRow& row : none)
        row.change = false;
    EXPECT_TRUE(planMapSwitches(1, none, bin).commands.isEmpty());

    // Names that are no plain map file names are never handed over.
    const QList<MapListRow> odd = {{"a b.map", "", true, true, false},
                                   {"$(touch x).map", "", false, true, false},
                                   {"ok.map", "", false, true, false}};
    const MapSwitchPlan plan = planMapSwitches(0, odd, bin);
    EXPECT_EQ(plan.commands,
              QStringList({"echo y | " + user + sync,
                           user + " --nohash --nomkmap --enable 'Map=ok.map'", user}));
    EXPECT_EQ(plan.refused, QStringList({"a b.map", "$(touch x).map"}));
    // With only refused names left, the sync and the closing updmap call go too, but both names
    // are still reported.
    const MapSwitchPlan refused = planMapSwitches(0, odd.mid(0, 2), bin);
    EXPECT_TRUE(refused.commands.isEmpty());
    EXPECT_EQ(refused.refused.size(), 2);
}
