#pragma once
// Big TeX trees for the benchmarks, made by a fixed scheme so that every run
// gets the same tree: groups of files named stem + number (base 36) + "." +
// extension, in folders of kFilesPerFolder below each group's branch, and the
// tree's ls-R listing them all. A group may be listed without being written,
// for benchmarks that read only the ls-R of those branches.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <vector>

namespace BenchKit {

struct FileGroup {
    const char* branch; // below the tree, such as "fonts/tfm/gen"
    const char* stem;   // the names' common beginning; unique to the group
    const char* extension;
    int count;
};

struct GeneratedTree {
    std::vector<QStringList> paths; // by group: each file's path below the tree
    qsizetype files = 0;
    qsizetype lsrLines = 0;
};

inline constexpr int kFilesPerFolder = 60;

[[noreturn]] inline void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::exit(1);
}

// Writes the groups below root (those for which onDisk holds; all when it is
// unset) and an ls-R of every group.
inline GeneratedTree generateTree(const QString& root, std::span<const FileGroup> groups,
                                  const std::function<bool(const FileGroup&)>& onDisk = {})
{
    QByteArray lsr = "% ls-R -- filename database for kpathsea; do not change this line.\n";
    GeneratedTree tree;
    for (const FileGroup& group : groups) {
        const bool write = !onDisk || onDisk(group);
        const QString stem = QString::fromLatin1(group.stem);
        const QString extension = QString::fromLatin1(group.extension);
        QStringList& paths = tree.paths.emplace_back();
        QString folder;
        for (int i = 0; i < group.count; ++i) {
            if (i % kFilesPerFolder == 0) {
                folder = QString::fromLatin1(group.branch) +
                         QStringLiteral("/f%1").arg(i / kFilesPerFolder);
                if (write && !QDir().mkpath(root + '/' + folder))
                    fail("cannot make", root + '/' + folder);
                lsr += "\n./" + folder.toUtf8() + ":\n";
            }
            const QString name = stem + QString::number(i, 36) + '.' + extension;
            if (write) {
                QFile file(root + '/' + folder + '/' + name);
                if (!file.open(QIODevice::WriteOnly))
                    fail("cannot write", file.fileName());
            }
            lsr += name.toUtf8() + '\n';
            paths << folder + '/' + name;
        }
        tree.files += group.count;
    }
    QDir().mkpath(root);
    QFile file(root + QStringLiteral("/ls-R"));
    if (!file.open(QIODevice::WriteOnly) || file.write(lsr) != lsr.size())
        fail("cannot write", file.fileName());
    tree.lsrLines = lsr.count('\n');
    return tree;
}

// The distribution tree of a full TeX Live: about 250,000 files in the
// branches and proportions of one, its ls-R as long.
inline std::span<const FileGroup> fullTexLive()
{
    static const FileGroup groups[] = {
        {"fonts/tfm/gen", "ft", "tfm", 60000},      {"fonts/vf/gen", "fv", "vf", 21000},
        {"fonts/type1/gen", "fp", "pfb", 12000},    {"fonts/afm/gen", "fa", "afm", 9000},
        {"fonts/enc/dvips/gen", "fe", "enc", 2000}, {"fonts/map/dvips/gen", "fm", "map", 1600},
        {"fonts/opentype/gen", "fo", "otf", 4000},  {"fonts/source/gen", "fs", "mf", 8000},
        {"tex/latex/gen", "ls", "sty", 20000},      {"tex/latex/gen/t1", "t1g", "fd", 3000},
        {"tex/latex/gen/ot1", "ot1g", "fd", 1500},  {"tex/latex/gen/ts1", "ts1g", "fd", 1000},
        {"tex/latex/gen/ly1", "ly1g", "fd", 1000},  {"tex/latex/gen/u", "ug", "fd", 500},
        {"tex/latex/gen/def", "ld", "def", 3000},   {"tex/latex/gen/cls", "lc", "cls", 1500},
        {"tex/latex/gen/tex", "lt", "tex", 4000},   {"tex/generic/gen", "gt", "tex", 10000},
        {"bibtex/bst/gen", "bs", "bst", 1000},      {"bibtex/bib/gen", "bb", "bib", 1000},
        {"scripts/gen", "sl", "lua", 3000},         {"source/gen", "sd", "dtx", 12000},
        {"doc/gen/pdf", "dp", "pdf", 45000},        {"doc/gen/tex", "dt", "tex", 25000},
    };
    return groups;
}

// Whether a group lies in one of the branches (beginnings of its branch).
inline bool inBranches(const FileGroup& group, const QStringList& branches)
{
    const QString branch = QString::fromLatin1(group.branch);
    for (const QString& wanted : branches) {
        if (branch == wanted || branch.startsWith(wanted + '/'))
            return true;
    }
    return false;
}

} // namespace BenchKit
