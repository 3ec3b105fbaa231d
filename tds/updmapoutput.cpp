#include "tds/updmapoutput.h"

namespace Tds {

const QList<UpdmapOutput>& updmapOutputs()
{
    static const QList<UpdmapOutput> outputs = {
        {QStringLiteral("dvipsupd.zip"), {QStringLiteral("fonts/map/dvips/updmap")}},
        {QStringLiteral("dvipdfmupd.zip"),
         {QStringLiteral("fonts/map/dvipdfm/updmap"), QStringLiteral("fonts/map/dvipdfmx/updmap")}},
        {QStringLiteral("pdftexupd.zip"), {QStringLiteral("fonts/map/pdftex/updmap")}},
    };
    return outputs;
}

QStringList updmapOutputFolders()
{
    QStringList folders;
    for (const UpdmapOutput& output : updmapOutputs())
        folders << output.folders;
    return folders;
}

} // namespace Tds
