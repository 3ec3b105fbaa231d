#pragma once
// Command texts read the way /bin/sh reads their quoting: single quotes (as
// shq() writes them), double quotes and backslashes. Only what the shell would
// see as syntax is changed; a name inside quotes is never touched.
#include <QString>

#include <functional>

namespace Platform {

// The text with each unquoted "~" that begins a word (alone, or before "/")
// replaced by the quoted home. A "~" inside quotes stays as it is.
QString withHomeExpanded(const QString& commandText, const QString& homeFolder);

// The text with "/usr/bin/sudo " (and a "-H " right after it) removed where a
// command begins: at the start of a line, or after an unquoted "&&", "||",
// ";" or "|". Anywhere else, inside a quoted path above all, it stays.
QString withoutSudo(const QString& commandText);
// The same places, for any program: each "program " (and a "-H " right after
// it) that begins a command is replaced by what replacement gives for it.
QString replacedAtCommandStarts(const QString& commandText, const QString& program,
                                const std::function<QString(bool asHome)>& replacement);

} // namespace Platform
