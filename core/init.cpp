#include "core/init.h"

#include "core/module1.h"
#include "core/readprefs.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "platform/paths.h"
#include "platform/shq.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

namespace Module1 {

namespace {

// A run of exactly four digits in text; "" when there is none.
QString fourDigitYear(const QString& text)
{
    static const QRegularExpression year(QStringLiteral("(?<!\\d)(\\d{4})(?!\\d)"));
    return year.match(text).captured(1);
}

QString kpsewhichValue(const QString& variable)
{
    return doShell(shq(Platform::texProgram(QStringLiteral("kpsewhich"))) +
                   QStringLiteral(" -var-value=") + variable);
}

} // namespace

bool inAdminGroup(const QString& groupList)
{
    static const QStringList adminGroups{QStringLiteral("admin"), QStringLiteral("sudo"),
                                         QStringLiteral("wheel")};
    const QStringList words = groupList.split(u' ');
    for (const QString& word : words) {
        if (adminGroups.contains(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString impermanentTreeOf(const QString& texmfvar, const QString& home)
{
    if (texmfvar.isEmpty() || home.isEmpty())
        return {};
    const QString homePrefix = QDir::cleanPath(home) + u'/';
    const QString tree = QFileInfo(QDir::cleanPath(texmfvar)).path();
    return tree.startsWith(homePrefix) ? tree : QString();
}

QString texLiveYear(const QString& selfAutoParent, const QString& home,
                    const std::function<QString()>& texmfvar,
                    const std::function<QString()>& texVersion)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{4}$"));
    const QString last = selfAutoParent.right(4);
    if (digits.match(last).hasMatch())
        return last;

    const QString tree = impermanentTreeOf(texmfvar(), home);
    if (const QString year = fourDigitYear(QFileInfo(tree).fileName()); !year.isEmpty())
        return year;

    static const QRegularExpression texLive(QStringLiteral("TeX Live (\\d{4})(?!\\d)"));
    return texLive.match(texVersion()).captured(1);
}

void init()
{
    Q_ASSERT_X(mainWindowExists(), "Module1::init", "the main window must exist");

    // 1. Text constants.
    sq = QStringLiteral("'");
    dq = QStringLiteral("\"");
    lf = QStringLiteral("\n");
    tab = QStringLiteral("\t");
    cr = QStringLiteral("\r");

    // 2. The shared shell.
    sh = Shell{};

    // 3. The home path.
    homedir = Platform::homeFolder();

    // 4. Administrator: a member of an administering group, or root.
    const QString groups = doShell(QStringLiteral("/usr/bin/id -Gn"));
    isadmin = inAdminGroup(groups) || geteuid() == 0;

    // 5. The TeX Live year.
    texliveyear = texLiveYear(
        kpsewhichValue(QStringLiteral("SELFAUTOPARENT")), homedir,
        [] { return kpsewhichValue(QStringLiteral("TEXMFVAR")); },
        [] {
            return doShell(shq(Platform::texProgram(QStringLiteral("tex"))) +
                           QStringLiteral(" --version"));
        });

    // 6. Preference defaults (the first use of the store at start-up).
    readprefs();
}

} // namespace Module1
