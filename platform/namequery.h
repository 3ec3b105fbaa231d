#pragma once
// Finding files by name: a walk of the named folders (missing ones skipped)
// that takes the files, not the folders, whose whole name matches the pattern
// as find's -iname matches it. No shell or other program reads the folders or
// the pattern.
#include <QString>
#include <QStringList>

namespace Platform {

struct NameQueryResult {
    int exitCode = 0;  // 1 when a folder could not be read, as find ends then
    QStringList paths; // whole paths in byte order; a line feed in a name stays in it
    QString errors;    // one line for each folder that could not be read
    QString command;   // the query as the find command that does the same, for reports
};

// The arguments of find for the same query, missing folders left out; empty
// when no folder is left. No folders searches the home folder.
QStringList nameQueryArguments(const QStringList& folders, const QString& pattern);

// Runs the query. Paths found before a failure are kept.
NameQueryResult nameQuery(const QStringList& folders, const QString& pattern);

// text as a pattern that matches only itself: "*", "?", "[", "]" and "\\"
// escaped with "\\".
QString literalPattern(const QString& text);

} // namespace Platform
