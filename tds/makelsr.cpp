/*
 * Builds the ls-R text of a folder in memory and then writes it in one step. lsrText turns each
 * section the walk hands it into lines, and makelsr writes the result to the folder's root only
 * when it is not empty, which is how a failed walk leaves the old file alone.
 */
#include "tds/makelsr.h"

#include "core/lsrsections.h"
#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

const QString kLsrName = u"ls-R"_s;

// The top section names the new ls-R file, which the walk may not have met.
void addOwnName(QStringList& entries)
{
    const QByteArray own = QFile::encodeName(kLsrName);
    // The first name not below ls-R in byte order marks the place: in Zed, tex it goes between the
    // two, since Z sorts before l and l before t.
    const auto at = std::find_if(entries.begin(), entries.end(), [&own](const QString& entry) {
        return QFile::encodeName(entry) >= own;
    });
    if (at == entries.end() || *at != kLsrName)
        entries.insert(at, kLsrName);
}

} // namespace

QByteArray lsrText(const QString& folder)
{
    QByteArray text = QByteArray(kLsrBanner) + "\n./:\n";
    QString error;
    const bool listed = listTreeAsLsr(
        folder,
        [&text](const LsrSection& section) {
            QStringList entries = section.entries;
            if (section.parent == "/"_L1)
                addOwnName(entries);
            else
                text += "\n." + QFile::encodeName(section.parent) + ":\n";
            for (const QString& entry : std::as_const(entries))
                text += QFile::encodeName(entry) + '\n';
        },
        &error);
    return listed ? text : QByteArray();
}

void makelsr(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isWritable())
        return;
    const QByteArray text = lsrText(folder);
    if (!text.isEmpty())
        Platform::writeFileAtomically(info.absoluteFilePath() + u'/' + kLsrName, text);
}

} // namespace Module1
