// The basic updmap.cfg options: "Other updmap settings" opens the options
// dialog on the values of the copy chosen on the "updmap diffs" tab, and
// changeconfigoptions writes the pending values into that copy.
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "core/usertreeslock.h"
#include "mainwindow/window1.h"
#include "maps/optionsrewrite.h"
#include "maps/updmapchoiceswin.h"
#include "maps/updmapcommand.h"
#include "maps/updmapoptions.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/shq.h"
#include "platform/ui.h"
#include "platform/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

const QString kWorkCopy = u"updmap.cfg"_s;

// A work copy of the system copy: its job folder, and the file as written,
// which root reads.
struct WorkCopy {
    Platform::WorkFolder folder;
    Platform::WrittenFile file;
};

// A new work folder of the Documents folder (kept in Module1::tmpfolder)
// holding a copy of systemCopy, logged, rewritten as text; nothing after
// telling the user when that failed.
std::optional<WorkCopy> makeWorkCopy(const QString& systemCopy, const QByteArray& text)
{
    const Platform::WorkFolder folder =
        Platform::makeDocumentsJobFolder(u"Unable to create a work folder in %1"_s);
    if (folder.isNull())
        return std::nullopt;
    QString refusal;
    // Names, for the log and texts: the copy goes in through the handle.
    Module1::tmpfolder = folder.shownPath();
    const QString workCopy = QDir(folder.shownPath()).filePath(kWorkCopy);
    if (!Platform::copyJobFile(systemCopy, folder, kWorkCopy, &refusal)) {
        Ui::message(u"Unable to create a working copy of "_s + systemCopy + u" in folder "_s +
                    folder.shownPath() + u". "_s + refusal);
        return std::nullopt;
    }
    Module1::logs = u"Created working copy of "_s + systemCopy + u" as "_s + workCopy;
    Module1::addtolog();
    const std::optional<Platform::WrittenFile> written =
        Platform::writeRecordedJobFile(folder, kWorkCopy, text, &refusal);
    if (!written) {
        Ui::message(refusal);
        return std::nullopt;
    }
    return WorkCopy{folder, *written};
}

bool writeCopy(const QString& path, const QByteArray& text)
{
    QString error;
    if (Platform::writeFileAtomically(path, text, &error))
        return true;
    Ui::message(u"Unable to write "_s + path + u": "_s + error);
    return false;
}

// Writes the rewritten option lines: the personal copy in place; for the
// system copy a work copy in work, whose privileged copy back joins
// commands. False (the user told) when that failed.
bool writeOptionLines(const Module1::OptionsTarget& target, const QByteArray& text,
                      QStringList& commands, Platform::WorkFolder& work)
{
    if (target.kind == Module1::OptionsTarget::Personal)
        return writeCopy(target.copy, text);
    const std::optional<WorkCopy> copy = makeWorkCopy(target.copy, text);
    if (!copy)
        return false;
    work = copy->folder;
    // Beside the system copy, so that the last step is a rename; named after
    // the work folder.
    const QString temporary = target.copy + u'.' + QFileInfo(work.shownPath()).fileName();
    commands << Module1::copyBackCommand(work, copy->file, target.copy, temporary);
    return true;
}

// Whether updmap now reports the values set with --setoption; names those it
// does not (it accepts and ignores an option it no longer knows).
bool optionsTaken(Module1::OptionsTarget::Kind kind, const QList<int>& keys,
                  const std::array<QString, 5>& values)
{
    const QString program = Module1::optionsProgram(kind);
    const QString output =
        Module1::doShellX(Module1::showOptionCommand(shq(Platform::texProgram(program))));
    const QStringList notTaken =
        Module1::optionsNotTaken(keys, values, Module1::showOptionValues(output));
    if (notTaken.isEmpty())
        return true;
    Ui::message(program + u" did not set these options: "_s + notTaken.join(u", "_s));
    return false;
}

} // namespace

void Window1::PushButton12_Action()
{
    UpdmapOpts();
    // UpdmapOpts reads the personal copy when "Personal" is selected, else the
    // system copy; the options are written back where they were read.
    using Target = Module1::OptionsTarget;
    const bool personal = RadioButton1[1]->isChecked();
    updmapctarget.kind = personal ? Target::Personal
                                  : (RadioButton1[0]->isChecked() ? Target::System : Target::None);
    updmapctarget.copy = personal ? percfg : syscfg;
    updmapctarget.read = updmapc;
    updmapchoicesWin()->showNonModal();
}

bool Window1::changeconfigoptions(const Platform::Chain& mapCommands)
{
    const Module1::OptionsTarget target = updmapctarget;
    if (target.kind == Module1::OptionsTarget::None) {
        Ui::message(u"The options were not written: choose System or Personal on "
                    "the 'updmap diffs' tab first."_s);
        return false;
    }
    // The personal copy is rewritten here, before the commands that read it:
    // one job, holding the lock of the user's trees.
    const Module1::UserTreesLock lock(target.kind == Module1::OptionsTarget::Personal);
    if (!lock.held())
        return false;
    std::optional<QByteArray> text;
    if (Module1::isEditableCopy(target.copy)) {
        QFile file(target.copy);
        if (!file.open(QIODevice::ReadOnly)) {
            Ui::message(u"Unable to read "_s + target.copy);
            return false;
        }
        text = file.readAll();
    }
    const Module1::OptionsChange change = Module1::planOptionsChange(text, updmapc, target.read);

    QStringList commands;
    Platform::WorkFolder work;
    if (change.rewritten && !writeOptionLines(target, *change.rewritten, commands, work))
        return false;
    if (!change.setKeys.isEmpty())
        commands << Module1::setOptionCommand(target.kind, BPrefs::intValue(PrefKey::method.name),
                                              Platform::texbin(), change.setKeys, updmapc);
    if (commands.isEmpty())
        return mapCommands.isEmpty() || Module1::runUpdmapCommands(mapCommands);
    // Each rewrites updmap.cfg, a file TeX reads: it runs to its end.
    Platform::Chain chain = Module1::updmapChain(commands, Platform::StepJoin::OnlyAfterOk);
    chain.andThen(mapCommands);
    const auto failure = [&work](int status) {
        // Root refused the work copy before it was read: nothing was written.
        if (const QString refusal = work.rootRefusal(status, kWorkCopy); !refusal.isEmpty())
            return u"The options were not written to updmap.cfg. "_s + refusal;
        return u"The options may not have been written to updmap.cfg: the "
               "commands ended with status "_s +
               QString::number(status) + u'.';
    };
    if (!Module1::runUpdmapCommands(chain, failure))
        return false;
    if (!work.isNull()) {
        Module1::logs =
            u"Copied "_s + QDir(work.shownPath()).filePath(kWorkCopy) + u" to "_s + target.copy;
        Module1::addtolog();
    }
    return change.setKeys.isEmpty() || optionsTaken(target.kind, change.setKeys, updmapc);
}
