#pragma once
// Finding files by name: a walk of the named folders with find (missing ones
// skipped), matching the pattern without regard to case. No shell reads the
// folders or the pattern: find gets them as arguments.
#include "platform/process.h"

#include <QString>
#include <QStringList>

namespace Platform {

struct NameQueryResult {
    int exitCode = 0;  // find's own status: not 0 when a folder could not be read
    QStringList paths; // whole paths in byte order; a line feed in a name stays in it
    QString errors;    // what find said about the folders it could not read
    QString command;   // the query as shell text, for reports
};

// The arguments of find for the query, missing folders left out; empty when
// no folder is left. No folders searches the home folder.
QStringList nameQueryArguments(const QStringList& folders, const QString& pattern);

// Runs the query. Paths found before a failure are kept.
NameQueryResult nameQuery(const QStringList& folders, const QString& pattern,
                          int timeoutMs = kDefaultTimeoutMs);

} // namespace Platform
