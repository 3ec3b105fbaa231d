/*
 * Finds out whether TeX Live is there, which year it is and where the personal tree lies, by
 * asking kpsewhich and tex through doshell. A command that fails there throws InstallerEnded, so
 * texLiveOnPath, which runs nothing, belongs before the other two.
 */
#include "installer/texlivecheck.h"

#include "installer/shellrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

QString variable(const QString& name, Notices& notices)
{
    const QStringList lines = doshell(u"kpsewhich -var-value "_s + name, notices);
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

// The digits must be the very last characters: "/usr/local/texlive/2023" gives 2023, "/usr" gives
// 0.
int yearAtEnd(const QString& text)
{
    static const QRegularExpression year(u"(\\d{4})\\z"_s);
    const QRegularExpressionMatch match = year.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// With "/home/u/.texlive2023/texmf-var" the parent folder's name gives 2023. The parent must be a
// real folder, not a link, directly in the home folder; otherwise the result is 0.
int userFolderYear(const QString& texmfvar)
{
    if (texmfvar.isEmpty())
        return 0;
    const QFileInfo folder(QFileInfo(texmfvar).absolutePath());
    static const QRegularExpression name(
        QRegularExpression::anchoredPattern(u"\\.texlive(\\d{4})"_s));
    const QRegularExpressionMatch match = name.match(folder.fileName());
    if (!match.hasMatch() || !folder.isDir() || folder.isSymLink() ||
        folder.absolutePath() != QDir::homePath())
        return 0;
    return match.captured(1).toInt();
}

// The first line that names a year decides; later lines are not read.
int versionYear(const QStringList& lines)
{
    static const QRegularExpression year(u"TeX Live (\\d{4})"_s);
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = year.match(line);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    return 0;
}

} // namespace

bool texLiveOnPath()
{
    return !QStandardPaths::findExecutable(u"kpsewhich"_s).isEmpty();
}

int texLiveYear(Notices& notices)
{
    // 0 counts as false, so each source is asked only when the one before it gave no year.
    if (const int year = yearAtEnd(variable(u"SELFAUTOPARENT"_s, notices)))
        return year;
    if (const int year = userFolderYear(variable(u"TEXMFVAR"_s, notices)))
        return year;
    return versionYear(doshell(u"tex --version"_s, notices));
}

QString texmfHome(Notices& notices)
{
    // Every line: a name holding a line feed is not cut short to its first.
    return doshell(u"kpsewhich -var-value TEXMFHOME"_s, notices).join(u'\n').trimmed();
}

} // namespace Module1
