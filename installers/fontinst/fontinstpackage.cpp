/*
 * Builds the texts and argument lists that Make needs, in memory only; reading and writing the
 * files is left to the caller. The package stores the user's scale in a macro named after the
 * prefix, and the .fd patch puts a scale macro, also derived from the prefix, before the font
 * names. The reading of the pltotf script stands apart from both.
 */
#include "installers/fontinst/fontinstpackage.h"

#include "core/fdscale.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace FontinstPackage {

namespace {

// Searched for without regard to letter case, but written back in this spelling.
constexpr QLatin1StringView kDeclare{"\\DeclareFontFamily"};

} // namespace

bool isMakePrefix(const QString& prefix)
{
    // The pattern must cover the whole prefix: "por" passes, "Por", "po" and "pors" fail.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(u"[a-z0-9]{3}"_s));
    return plain.match(prefix).hasMatch();
}

QByteArray packageText(const QString& family, const QString& prefix, const QString& familyFull,
                       int hasexpert, const QDate& date)
{
    const QString lining = u"\\define@boolkey{"_s + family +
                           u".sty}[sty@]{lining}[true]{\\ifsty@lining \\def\\sty@suffix{x}\\fi}%"_s;
    QStringList lines = {u"\\NeedsTeXFormat{LaTeX2e}"_s,
                         u"\\ProvidesPackage{"_s + family + u"}["_s +
                             date.toString(u"yyyy/MM/dd"_s) + u" v1 "_s + familyFull + u']',
                         u"\\RequirePackage[T1]{fontenc}"_s,
                         u"\\RequirePackage{textcomp}"_s,
                         u"\\RequirePackage{xkeyval}%"_s,
                         u"\\define@key{"_s + family + u".sty}{scaled}[1.0]{%"_s,
                         u"\\expandafter\\def\\csname "_s + prefix + u"@scale\\endcsname {#1}}%"_s,
                         u"\\define@key{"_s + family + u".sty}{leading}[1.0]{%"_s,
                         u"\\linespread{#1}}"_s,
                         u"\\def\\sty@suffix{}"_s};
    if (hasexpert == 1)
        lines << lining << u"\\def\\sty@suffix{x}"_s;
    // The closing \def sets the suffix used when no option is given and has to precede
    // \ProcessOptionsX. With prefix por, \rmdefault is then porj, and the option lining turns it
    // into porx.
    if (hasexpert == 2)
        lines << u"\\define@boolkey{"_s + family +
                     u".sty}[sty@]{osf}[true]{\\ifsty@osf \\def\\sty@suffix{j}\\fi}%"_s
              << lining << u"\\def\\sty@suffix{j}"_s;
    // Executing scaled first, with its default 1.0, defines the scale macro even when the user
    // gives no option.
    lines << u"\\ExecuteOptionsX{scaled}%"_s << u"\\ProcessOptionsX\\relax%"_s
          << u"\\renewcommand*{\\rmdefault}{"_s + prefix + u"\\sty@suffix}"_s << u"\\endinput"_s;
    return (lines.join(u'\n') + u'\n').toUtf8();
}

FdResult patchFd(const QByteArray& bytes, const QString& prefix)
{
    const QString text = QString::fromUtf8(bytes);
    const qsizetype at = text.indexOf(kDeclare, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {FdPatch::NoFamily, {}};
    if (text.indexOf(kDeclare, at + kDeclare.size(), Qt::CaseInsensitive) >= 0)
        return {FdPatch::SeveralFamilies, {}};
    const QString before = text.left(at);
    const QString definition = FdScale::scaleDefinition(prefix, FdScale::letterForm(prefix));
    // A definition directly before the declaration marks an earlier patch; patching again would
    // put the scale macro before the fonts twice.
    if (before.endsWith(definition))
        return {FdPatch::AlreadyPatched, {}};

    const QString fontPrefix = u" \\"_s + FdScale::letterForm(prefix) + u"@@scale "_s;
    // A font name follows the ">" of its size range, so it opens the next piece; piece 0 lies
    // before the first range and is left out. In "<-> pors8t" piece 1 gets the macro, in "<-> ssub
    // * por/m/n" the slash keeps it out.
    QStringList pieces = text.mid(at + kDeclare.size()).split(u'>');
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        if (!pieces.at(i).contains(u'/'))
            pieces[i].prepend(fontPrefix);
    }
    return {FdPatch::Patched,
            (before + u'\n' + definition + kDeclare + pieces.join(u'>') + u'\n').toUtf8()};
}

PltotfRuns pltotfRuns(const QStringList& scriptLines)
{
    // Neither name may begin with "-" or "." or contain "/", so a captured name cannot be read as
    // an option or point into another folder.
    static const QRegularExpression run(QRegularExpression::anchoredPattern(
        u"\\s*pltotf\\s+([A-Za-z0-9_+][A-Za-z0-9._+-]*)\\.pl\\s+([A-Za-z0-9_+][A-Za-z0-9._+-]*)\\.tfm\\s*"_s));
    PltotfRuns runs;
    for (const QString& line : scriptLines) {
        // The captures lack their extensions, which are put back: "pltotf pors8t.pl pors8t.tfm"
        // yields the arguments "pors8t.pl" and "pors8t.tfm", without the program's name.
        const QRegularExpressionMatch match = run.match(line);
        if (match.hasMatch())
            runs.arguments << QStringList{match.captured(1) + u".pl"_s,
                                          match.captured(2) + u".tfm"_s};
        else if (!line.trimmed().isEmpty())
            runs.skipped << line;
    }
    return runs;
}

} // namespace FontinstPackage
