// The one builder of updmap's enable and disable lines: each deferral, both
// enable forms, and names that must stay one quoted word.
#include "maps/updmapswitch.h"

#include <gtest/gtest.h>

using namespace Module1;

TEST(UpdmapSwitchTest, BuildsEveryFormOfTheLine)
{
    const QString sys = "/usr/bin/sudo -H '/usr/bin/updmap-sys' ";
    const QString user = "'/usr/bin/updmap-user'";
    struct Case {
        QString program;
        MapSwitchLine line;
        QString expected;
    };
    const Case cases[] = {
        {user,
         {MapSwitch::Enable, "Map", "a.map"},
         user + " --nohash --nomkmap --enable 'Map=a.map'"},
        // The blank after a sudo program is kept: two before the options.
        {sys,
         {MapSwitch::Enable, "MixedMap", "b.map"},
         sys + " --nohash --nomkmap --enable 'MixedMap=b.map'"},
        {sys,
         {MapSwitch::Enable, "KanjiMap", "c.map", SwitchDefer::HashAndMaps,
          EnableForm::KindAndName},
         sys + " --nohash --nomkmap --enable KanjiMap 'c.map'"},
        // A disable names the file alone, whatever kind it was given.
        {user,
         {MapSwitch::Disable, "Map", "d.map"},
         user + " --nohash --nomkmap --disable 'd.map'"},
        {user,
         {MapSwitch::Disable, {}, "e.map", SwitchDefer::Hash},
         user + " --nohash --disable 'e.map'"},
        {user,
         {MapSwitch::Enable, "Map", "f.map", SwitchDefer::Nothing},
         user + " --enable 'Map=f.map'"},
        {user,
         {MapSwitch::Disable, {}, "f.map", SwitchDefer::Nothing},
         user + " --disable 'f.map'"},
        // A name with shell syntax stays one word in both forms.
        {user,
         {MapSwitch::Enable, "Map", "x'; rm -rf ~;.map"},
         user + " --nohash --nomkmap --enable 'Map=x'\\''; rm -rf ~;.map'"},
        {user,
         {MapSwitch::Enable, "Map", "$(id) y.map", SwitchDefer::HashAndMaps,
          EnableForm::KindAndName},
         user + " --nohash --nomkmap --enable Map '$(id) y.map'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapSwitchLine(c.program, c.line), c.expected) << c.expected.toStdString();
}
