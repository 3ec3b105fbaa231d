#pragma once
// "Run otfinst" without a window: the command that runs one script, the end
// of its output, and the check of what the scripts left in the fd/sty folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Otfinst {

// The command line that runs script number k of the script folder on the fonts.
// What the script writes to standard error goes to scriptErrors(k) in the
// script folder; a failed run ends with status 1 after showing it.
QString scriptCommand(const QString& scriptFolder, int k, const QString& fontFolder);
// The name of the file that keeps script number k's errors, in the script folder.
QString scriptErrors(int k);
// The last lines of a script's output (at most count, blank lines left out),
// to tell why it failed.
QString lastLines(const QByteArray& output, int count);

// The variant of an .fd file's base name after its encoding ("T" names lose
// two characters, others three) and the three-character Berry code.
QString variantSuffix(const QString& fdBase);

// The first fault of the fd/sty folder's direct entries, as the message that
// ends the step; "" when the scripts' output is complete. shownFolder is the
// folder as the message names it.
QString checkSupportFiles(const QStringList& entries, const QString& shortname,
                          const QString& shownFolder);

} // namespace Otfinst
