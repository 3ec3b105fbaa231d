#include "tds/tdstransfer.h"

#include "core/module1.h"
#include "core/shell.h"
#include "platform/optionvariables.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tds/stagedtree.h"
#include "tds/treemovecommands.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace Tds {

bool isPlainStem(const QString& stem)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(u"[A-Za-z0-9_+][A-Za-z0-9._+-]*"_s));
    return plain.match(stem).hasMatch();
}

Platform::Step packCommand(const QString& folder, const QString& stem)
{
    // The archive lives only until it is unpacked: stored, not compressed.
    const QString archive = shq(stem + u".zip"_s);
    return {u"cd "_s + shq(folder) + u" && /bin/rm -f "_s + archive + u" && "_s +
            Platform::optionsClearedText() + u"/usr/bin/zip -y -r -q -0 "_s + archive + u" -- *"_s};
}

namespace {

// unzip would write over each file where it stands: it unpacks into the
// incoming folder, from which each file replaces its old one at once.
Platform::Chain unpackVia(const QString& target, const QString& unzip, bool privileged)
{
    Platform::Step make = makeIncomingCommand(target, privileged);
    make.text = u"cd "_s + shq(target) + u" && "_s + make.text;
    return {make,
            {unzip, Platform::StopRule::Cut, Platform::StepJoin::OnlyAfterOk},
            moveIncomingCommand(target, privileged)};
}

// Unpacks archive into the incoming folder of target, whose entries then
// take a tree's modes whatever the archive holds for them (links are left
// as they are, and not followed).
QString unzipText(const QString& archive, const QString& target)
{
    return Platform::optionsClearedText() + u"/usr/bin/unzip -qq "_s + shq(archive) + u" -d "_s +
           shq(incomingFolder(target)) + u" && "_s + incomingTreeModesText(target);
}

} // namespace

Platform::Chain unpackCommand(const QString& target, const QString& archive)
{
    return unpackVia(target, unzipText(archive, target), false);
}

Platform::Chain rootUnpackCommand(const QString& target, const Platform::WorkFolder& work,
                                  const Platform::WrittenFile& archive)
{
    return work.toldRootRefusals(
        unpackVia(target,
                  work.rootStep(archive,
                                [&target](const QString& path) { return unzipText(path, target); }),
                  true),
        archive.name);
}

int packTree(const QString& folder, const QString& stem)
{
    const Platform::BusyRuns busy(u"Packing the tree"_s);
    // The archive keeps its members' modes, and unzip gives them back, even
    // as root: none may be writable by others.
    if (!isPlainStem(stem) || !normaliseModes(folder))
        return 1;
    // A stop is the caller's to tell, as one that installed nothing.
    const Platform::Chain command{packCommand(folder, stem)};
    const Module1::Shell run = Module1::shellRun(command, false);
    if (!run.ok() && !run.stopped)
        Module1::showFailure(command, run);
    return run.errorCode;
}

int unpackTree(const QString& target, const QString& archive)
{
    const Platform::BusyRuns busy(u"Unpacking the tree"_s);
    return Module1::shellRun(unpackCommand(target, archive), false).errorCode;
}

} // namespace Tds
