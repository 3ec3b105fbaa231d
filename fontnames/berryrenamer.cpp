/*
 * Proposes new base names for the font files of a folder and carries out the renames. scanFolder
 * collects the files that take part, groups them by base name and returns one proposal for each
 * base, with slst and proposals parallel. renameFiles takes fn and slst with the new names in the
 * same row order, finds the row of each file through its base, and gathers the files it had to
 * leave, which skippedReport turns into text.
 */
#include "fontnames/berryrenamer.h"

#include "fontnames/fontheaders.h"
#include "fontnames/fontlookup.h"
#include "platform/plainname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <numeric>

using namespace Qt::StringLiterals;

namespace BerryRenamer {

namespace {

const QStringList kExtensions = {u"afm"_s, u"pfb"_s, u"pfa"_s};

QString baseNameOf(const QString& fileName)
{
    // Cuts at the first dot, as extensionOf does: "a.b.c" gives "a" and "b.c". participates admits
    // names with exactly one dot, so for those the two parts make up the whole name.
    return fileName.section(u'.', 0, 0);
}

QString extensionOf(const QString& fileName)
{
    return fileName.section(u'.', 1);
}

// The name in fn that is base + "." + extension, case ignored; "".
QString fileWith(const QStringList& fn, const QString& base, const char* extension)
{
    const QString wanted = base + u'.' + QLatin1String(extension);
    const auto found = std::find_if(fn.cbegin(), fn.cend(), [&](const QString& name) {
        return name.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    return found == fn.cend() ? QString() : *found;
}

// Only the first font file that the folder has for the base name is read.
QString proposalFor(const QDir& folder, const QStringList& fn, const QString& base)
{
    // A name found by the lookup wins over anything read from the files.
    if (const QString berry = Module1::findfontfilename(base); !berry.isEmpty())
        return berry;
    if (const QString afm = fileWith(fn, base, "afm"); !afm.isEmpty())
        return Module1::readAFMhead(folder.filePath(afm)).first();
    if (const QString pfb = fileWith(fn, base, "pfb"); !pfb.isEmpty())
        return Module1::readhead(folder.filePath(pfb));
    // In a scan the base comes from a participating file, so when neither an afm nor a pfb is
    // found, a pfa is there.
    return Module1::readhead(folder.filePath(fileWith(fn, base, "pfa")));
}

// The index of base in slst, case ignored; -1.
qsizetype rowOf(const QStringList& slst, const QString& base)
{
    for (qsizetype i = 0; i < slst.size(); ++i) {
        if (slst.at(i).compare(base, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Whether both paths name one file, as they do on a file system that ignores case.
bool sameFile(const QString& a, const QString& b)
{
    // With an error_code the call returns false on failure and does not throw, so a target that
    // cannot be examined counts as a different file.
    std::error_code error;
    return std::filesystem::equivalent(QFile::encodeName(a).toStdString(),
                                       QFile::encodeName(b).toStdString(), error);
}

} // namespace

bool participates(const QString& fileName)
{
    const QStringList parts = fileName.split(u'.');
    return parts.size() == 2 && kExtensions.contains(parts.at(1), Qt::CaseInsensitive);
}

Scan scanFolder(const QString& folder)
{
    const QDir dir(folder);
    Scan scan;
    QStringList bases;
    const QFileInfoList items =
        dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& item : items) {
        const QString name = item.fileName();
        if (!participates(name))
            continue;
        scan.fn << name;
        // Case is ignored, so "Foo.afm" and "foo.pfb" share one row, under the spelling met first.
        if (!bases.contains(baseNameOf(name), Qt::CaseInsensitive))
            bases << baseNameOf(name);
    }

    QStringList proposals;
    for (const QString& base : std::as_const(bases))
        proposals << proposalFor(dir, scan.fn, base);

    // Indices are sorted, not the lists, so that each proposal stays with its base. The folder
    // order is by full name and can differ from that of the bases: "a-b.afm" comes before "a.afm",
    // as "-" sorts before ".", yet "a" comes before "a-b".
    std::vector<qsizetype> order(size_t(bases.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return bases.at(a).compare(bases.at(b), Qt::CaseInsensitive) < 0;
    });
    for (const qsizetype i : order) {
        scan.slst << bases.at(i);
        scan.proposals << proposals.at(i);
    }
    return scan;
}

QList<Skipped> renameFiles(const QString& folder, const QStringList& fn, const QStringList& slst,
                           const QStringList& newNames)
{
    const QDir dir(folder);
    QList<Skipped> skipped;
    // Each file is checked against the folder as the renames before it have left it. If two rows
    // with an afm get the same new name, the first is renamed and the second is reported as
    // existing already.
    for (const QString& name : fn) {
        const qsizetype row = rowOf(slst, baseNameOf(name));
        if (row < 0 || row >= newNames.size())
            continue;
        // A blank new name means that the files of this row stay as they are, without a report.
        const QString newBase = newNames.at(row).trimmed();
        if (newBase.isEmpty())
            continue;
        if (!Platform::isPlainPathComponent(newBase)) {
            skipped << Skipped{name, u'"' + newBase + u"\" is not a plain file name"_s};
            continue;
        }
        // The extension is put in lower case: "FOO.AFM" with the new base "ptmr8a" becomes
        // "ptmr8a.afm".
        const QString target = newBase + u'.' + extensionOf(name).toLower();
        const QString from = dir.filePath(name);
        const QString to = dir.filePath(target);
        if (target == name || !QFileInfo::exists(from))
            continue;
        const QFileInfo taken(to);
        // exists() follows links and is false for a broken one, hence the separate isSymLink().
        // sameFile lets a change of case alone through where the file system treats both spellings
        // as one file.
        if ((taken.exists() || taken.isSymLink()) && !sameFile(from, to)) {
            skipped << Skipped{name, target + u" exists already"_s};
            continue;
        }
        // QFile::rename never replaces an existing file either.
        QFile file(from);
        if (!file.rename(to))
            skipped << Skipped{name, file.errorString()};
    }
    return skipped;
}

QString skippedReport(const QList<Skipped>& skipped)
{
    if (skipped.isEmpty())
        return {};
    QStringList lines{u"These files were not renamed:"_s};
    for (const Skipped& file : skipped)
        lines << file.file + u": "_s + file.reason;
    return lines.join(u'\n');
}

} // namespace BerryRenamer
