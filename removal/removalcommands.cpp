/*
 * Turns the settled facts of a removal into an ordered list of shell lines, and works on updmap
 * configuration as text. removalSteps joins the lines from the program folder, method and paths it
 * is given; withoutMapLines filters an updmap.cfg line by line, and listedAsEnabled scans a map
 * listing. They share no state, so one can be called without the others.
 */
#include "removal/removalcommands.h"

#include "core/texenv.h"
#include "maps/updmapswitch.h"
#include "platform/shq.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace FontRemoval {

namespace {

const QString kSudo = u"/usr/bin/sudo "_s;

QString program(const QString& texbin, const char* name)
{
    return shq(texbin + u'/' + QLatin1String(name));
}

// The prefix of updmap-sys by method: "sudo -H" for 1, plain sudo otherwise.
QString sysPrefix(int method)
{
    return method == 1 ? u"/usr/bin/sudo -H "_s : kSudo;
}

} // namespace

QList<Step> removalSteps(const StepsInput& input)
{
    QList<Step> steps;
    const QString updmapSys = program(input.texbin, "updmap-sys");
    if (input.disableInSystem)
        steps << Step{true,
                      Module1::mapSwitchLine(sysPrefix(input.method) + updmapSys,
                                             {Module1::MapSwitch::Disable, {}, input.mapName})};
    if (input.disableForUser)
        steps << Step{
            false,
            Module1::mapSwitchLine(
                program(input.texbin, "updmap-user"),
                {Module1::MapSwitch::Disable, {}, input.mapName, Module1::SwitchDefer::Hash})};
    // Methods 1 and 2 are tested by number because sysPrefix gives plain sudo for anything but 1:
    // with method 3 a bare else would run updmap-sys, whereas here no step is added.
    if (input.regenerate) {
        if (input.method == 0)
            steps << Step{false, program(input.texbin, "updmap-user")};
        else if (input.method == 1 || input.method == 2)
            steps << Step{true, sysPrefix(input.method) + updmapSys};
    }
    const QString prefix = input.system ? kSudo : QString();
    for (const QString& path : input.paths)
        steps << Step{input.system, prefix + u"/bin/rm -rf -- "_s + shq(path)};
    if (!input.mapPath.isEmpty())
        steps << Step{input.system, prefix + u"/bin/rm -f -- "_s + shq(input.mapPath)};
    // Comes last so that the rebuilt ls-R no longer lists what the lines above deleted.
    if (input.system)
        steps << Step{true, kSudo + program(input.texbin, "mktexlsr") + u' ' + shq(input.tree)};
    return steps;
}

ConfigEdit withoutMapLines(const QByteArray& config, const QString& mapName)
{
    // Escaping makes the dot of ab.map match only a dot. The "#!" group takes disabled lines too,
    // while an ordinary comment such as "# Map ab.map" is kept.
    const QRegularExpression line(u"^\\s*(#!\\s*)?(Map|MixedMap)\\s+"_s +
                                  QRegularExpression::escape(mapName) + u"\\s*$"_s);
    ConfigEdit edit;
    // Splitting and joining at the same byte keeps a final newline, and kept lines are the
    // original bytes, since only a decoded copy is matched.
    const QList<QByteArray> lines = config.split('\n');
    QList<QByteArray> kept;
    for (const QByteArray& text : lines) {
        if (line.match(QString::fromUtf8(text)).hasMatch())
            ++edit.removed;
        else
            kept << text;
    }
    edit.text = kept.join('\n');
    return edit;
}

bool listedAsEnabled(const QString& listmapsOutput, const QString& mapName,
                     const QStringList& personalTrees)
{
    // Each map is one line: kind, name, state, origin and, for a map file that
    // cannot be found, "(not available)", separated by tabs.
    for (const QString& line : listmapsOutput.split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 4 || fields.at(1) != mapName || fields.at(2) != "enabled"_L1 ||
            fields.at(3) == "builtin"_L1)
            continue;
        const QString origin = fields.at(3);
        // With an empty personalTrees none_of is true, so the first enabled line with a file as
        // origin decides.
        if (std::none_of(
                personalTrees.begin(), personalTrees.end(),
                [&origin](const QString& tree) { return Module1::pathIsUnder(origin, tree); }))
            return true;
    }
    return false;
}

} // namespace FontRemoval
