/*
 * Puts one updmap command line together from left to right: the program, the options that put off
 * rebuilding, then the switch with its map.
 */
#include "maps/updmapswitch.h"

#include "platform/shq.h"

using namespace Qt::StringLiterals;

namespace Module1 {

QString mapSwitchLine(const QString& program, const MapSwitchLine& line)
{
    QString text = program;
    switch (line.defer) {
    case SwitchDefer::HashAndMaps:
        text += u" --nohash --nomkmap"_s;
        break;
    case SwitchDefer::Hash:
        text += u" --nohash"_s;
        break;
    case SwitchDefer::Nothing:
        break;
    }
    // Disabling names the file alone, so kind and form are not read.
    if (line.action == MapSwitch::Disable)
        return text + u" --disable "_s + shq(line.name);
    // One form quotes "Map=foo.map" as a whole; the other quotes only the file, so kind must be a
    // plain shell word there.
    return text + u" --enable "_s +
           (line.form == EnableForm::KindEqualsName ? shq(line.kind + u'=' + line.name)
                                                    : line.kind + u' ' + shq(line.name));
}

} // namespace Module1
