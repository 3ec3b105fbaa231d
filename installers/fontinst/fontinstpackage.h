#pragma once
// What "Make" writes for a fontinst family besides fontinst's own output: the
// family's LaTeX package, the scale option patched into fontinst's .fd files,
// and the pltotf runs taken from fontinst's pltotf script.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace FontinstPackage {

// Whether the prefix can name TeX control sequences and files: exactly three
// lower-case ASCII letters or digits.
bool isMakePrefix(const QString& prefix);

// The package file: 14 lines, 16 with expert fonts (hasexpert 1), 17 with
// small caps as well (hasexpert 2), each ended by a line feed. familyFull is
// written as it stands: TeX text for the version line (Platform::texLogText).
QByteArray packageText(const QString& family, const QString& prefix, const QString& familyFull,
                       int hasexpert, const QDate& date);

// How an .fd file's text was patched.
enum class FdPatch { Patched, AlreadyPatched, NoFamily, SeveralFamilies };

struct FdResult {
    FdPatch outcome;
    QByteArray text; // the patched text (Patched only)
};

// Defines the scale macro before \DeclareFontFamily and puts it before each
// real font of a size range; substitutions (names with "/") keep
// theirs. A text patched before is left as it is.
FdResult patchFd(const QByteArray& text, const QString& prefix);

// The pltotf runs of fontinst's pltotf script: the lines "pltotf NAME.pl
// NAME.tfm" whose names are plain file names, as argument lists; every other
// non-blank line goes to skipped.
struct PltotfRuns {
    QList<QStringList> arguments;
    QStringList skipped;
};
PltotfRuns pltotfRuns(const QStringList& scriptLines);

} // namespace FontinstPackage
