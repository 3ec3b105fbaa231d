#include "tds/tdstransfer.h"

#include "core/module1.h"
#include "core/shell.h"
#include "platform/shq.h"

#include <QRegularExpression>

namespace Tds {

bool isPlainStem(const QString& stem)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_+][A-Za-z0-9._+-]*$"));
    return plain.match(stem).hasMatch();
}

QString packCommand(const QString& folder, const QString& stem)
{
    // The archive lives only until it is unpacked: stored, not compressed.
    const QString archive = shq(stem + QStringLiteral(".zip"));
    return QStringLiteral("cd ") + shq(folder) + QStringLiteral(" && /bin/rm -f ") + archive +
           QStringLiteral(" && /usr/bin/zip -y -r -q -0 ") + archive + QStringLiteral(" -- *");
}

QString unpackCommand(const QString& target, const QString& archive, bool privileged)
{
    return QStringLiteral("cd ") + shq(target) + QStringLiteral(" && ") +
           (privileged ? QStringLiteral("/usr/bin/sudo ") : QString()) +
           QStringLiteral("/usr/bin/unzip -o -qq ") + shq(archive);
}

int packTree(const QString& folder, const QString& stem)
{
    if (!isPlainStem(stem))
        return 1;
    Module1::doShell(packCommand(folder, stem));
    return Module1::sh.errorCode;
}

int unpackTree(const QString& target, const QString& archive, bool privileged)
{
    if (privileged) {
        Module1::doSudo(unpackCommand(target, archive, true));
        return Module1::sudoStatus;
    }
    Module1::doShellX(unpackCommand(target, archive, false));
    return Module1::sh.errorCode;
}

} // namespace Tds
