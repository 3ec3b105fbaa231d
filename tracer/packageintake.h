#pragma once
// Reading the typed font commands: comments cut off, the package names of the
// \usepackage lines collected, the tracer's folder name read.
#include <QString>
#include <QStringList>

namespace PackageIntake {

// The text of the font-commands area as lines (CR, LF or CR LF end a line).
QStringList splitLines(const QString& text);

// A line without its comment: everything from the first "%" that has no
// backslash before it. The line comes back trimmed; a blank line unchanged.
QString withoutComment(const QString& line);

struct Names {
    QStringList names; // one per \usepackage line, exactly as between the braces
    QString error;     // the message that refuses the lines; empty when accepted
};
// The package names of the font commands; the first bad \usepackage line
// refuses them all.
Names packageNames(const QString& fontCommands);

// The folder name typed in the field: trimmed, the default (PrefKey::temp)
// when empty.
QString folderName(const QString& field);

// The suggested package names for the paths of .sty files found: each path's
// last component without its four-character extension.
QStringList suggestedNames(const QStringList& paths);

} // namespace PackageIntake
