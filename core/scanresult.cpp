/*
 * Labels each search-path tree by scanning the variables' paths, and keeps trees that match none.
 */
#include "core/scanresult.h"

namespace Module1 {

QList<SearchPathRow> searchPathRows(const QStringList& texmf, const QStringList& paths,
                                    const QStringList& names)
{
    QList<SearchPathRow> rows;
    for (const QString& tree : texmf) {
        SearchPathRow row{tree, {}};
        for (qsizetype k = 0; k < paths.size(); ++k) {
            if (paths.at(k).compare(tree, Qt::CaseInsensitive) == 0) {
                // value() gives an empty name when names is shorter than paths.
                row.variable = names.value(k);
                break;
            }
        }
        rows << row;
    }
    return rows;
}

} // namespace Module1
