/*
 * Keeps one table of archives and their folders, from which the flat folder list is derived.
 */
#include "tds/updmapoutput.h"

using namespace Qt::StringLiterals;

namespace Tds {

const QList<UpdmapOutput>& updmapOutputs()
{
    // Static, so the returned reference outlives the call.
    static const QList<UpdmapOutput> outputs = {
        {u"dvipsupd.zip"_s, {u"fonts/map/dvips/updmap"_s}},
        {u"dvipdfmupd.zip"_s, {u"fonts/map/dvipdfm/updmap"_s, u"fonts/map/dvipdfmx/updmap"_s}},
        {u"pdftexupd.zip"_s, {u"fonts/map/pdftex/updmap"_s}},
    };
    return outputs;
}

QStringList updmapOutputFolders()
{
    QStringList folders;
    // Appends whole lists: three archives give four folders.
    for (const UpdmapOutput& output : updmapOutputs())
        folders << output.folders;
    return folders;
}

} // namespace Tds
