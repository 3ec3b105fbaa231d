#pragma once
// The scan of the tex/latex branches of the distribution's, local, personal
// and variable trees for .fd files: one path per file name, and the report of
// the names found more than once.
#include "catalogue/fdtreewalk.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct FdTree {
    QString path;   // the tree; "" for a tree that is not set
    QString phrase; // what a duplicate line says of the tree
    Qt::CaseSensitivity extensionCase = Qt::CaseInsensitive;
    bool laterWins = true; // a later copy of a name replaces the one recorded
};

struct FdScan {
    // File name to path. Names compare without regard to case; a name keeps
    // the spelling under which it was first found.
    QMap<QString, QString> dict;
    // Three lines for each name found again: the name with the tree's phrase,
    // the path recorded so far and the new path, each with its date.
    QStringList report;
    // The walk's numbers of the files found that the catalogue does not hold:
    // the copies of a name that a later one replaced or that came after the
    // one kept.
    QList<qint64> superseded;

    // The trees in the order of the scan: the distribution's trees in search
    // order (the first copy of a name stays, as TeX finds it first), then the
    // local, personal and variable trees (the last copy wins, and so each
    // tree over the ones before it).
    static QList<FdTree> trees(const QStringList& distribution, const QString& texmflocal,
                               const QString& texmfhome, const QString& texmfvar);
    // Scans the tex/latex folder of each tree, its files in byte order. found,
    // when set, is handed every file as the walk finds it (see
    // FdTreeWalk::walk), before any is sorted out; the names are sorted out
    // meanwhile, on the walk's threads.
    static FdScan run(const QList<FdTree>& trees, const FdTreeWalk::FolderFiles& found = {});

    // The report with the advice that closes it, one line each.
    QStringList reportWithAdvice() const;
};
