#pragma once
// Finding files by name without a shell: a walk of the named folders that
// compares each entry as plain text, so that a name taken from a TeX log or a
// typed package line is never a pattern or a word of a command.
#include <QString>
#include <QStringList>

namespace Tracer {

// The paths of the entries below folders (missing folders skipped, links
// inside them not followed) whose name equals name; sorted, each once.
QStringList entriesNamed(const QStringList& folders, const QString& name, Qt::CaseSensitivity cs);
// The paths of the entries below folders whose path holds text, case ignored;
// sorted, each once.
QStringList entriesHolding(const QStringList& folders, const QString& text);

// paths without those that name mail messages (".emlx" anywhere, any case).
QStringList withoutMailMessages(const QStringList& paths);

} // namespace Tracer
