/*
 * Lists sub-folders by walking down from a tree, and sorts such names for display as a separate
 * step.
 */
#include "removal/familyfolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace FontRemoval {

QStringList visibleSubfolders(const QString& tree, const QStringList& steps)
{
    if (tree.isEmpty())
        return {};
    QString folder = tree;
    for (const QString& step : steps) {
        // An empty step would add only a slash and list the folder above: "fonts/tfm" with ""
        // would give suppliers as families.
        if (step.isEmpty())
            return {};
        folder += u'/' + step;
    }
    if (!QFileInfo(folder).isDir())
        return {};
    // Without QDir::Hidden the names beginning with "." stay out.
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

void sortWithoutCase(QStringList& names)
{
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace FontRemoval
