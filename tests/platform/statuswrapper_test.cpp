// What a hand-over with administrator rights tells when no step began: why
// pkexec ran nothing, or that the wrapper it started ended first.
#include "platform/privileged.h"
#include "platform/shq.h"
#include "tests/kit/eventwait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>
#include <grp.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 65534;

void writeProgram(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadOther | QFile::ExeOther);
}

// Hands step over in the probe, run as the other user, with a stand-in
// pkexec of the text given in bin (a folder the other user may read); busyLog
// (not "") receives the texts the busy state shows. What the probe printed.
QByteArray runAsOtherUser(const QTemporaryDir& bin, const QByteArray& pkexec, const QString& step,
                          const QString& busyLog = {})
{
    QFile::setPermissions(bin.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    writeProgram(bin.filePath("pkexec"), pkexec);
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin.path() + ':' + environment.value("PATH"));
    environment.insert("HOME", "/tmp");
    environment.insert("TMPDIR", "/tmp");
    other.setProcessEnvironment(environment);
    other.setWorkingDirectory("/tmp");
    other.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(99);
    });
    other.setStandardInputFile(QProcess::nullDevice());
    QStringList arguments{"run", "", "", step};
    if (!busyLog.isEmpty())
        arguments << busyLog;
    other.start(KERNWICK_HANDOVER_PROBE, arguments);
    processFinishes(other, "the other user's instance");
    return other.readAllStandardOutput().trimmed();
}

// The lines of a stand-in pkexec that read the text it is handed into the
// file $text and write the rights folder that the text makes to "planted"
// beside the stand-in (see folderNote).
const QByteArray kReadText =
    "text=$(mktemp) && head -c \"$5\" > \"$text\"\n"
    "folder=$(sed -n \"s|^/bin/mkdir -m 0755 -- '\\(.*\\)' .*|\\1|p\" \"$text\")\n"
    "echo \"$folder\" > \"${0%/pkexec}/planted\"\n";

// An empty file name in bin, which the other user may write.
QString otherUsersFile(const QTemporaryDir& bin, const QString& name)
{
    const QString path = bin.filePath(name);
    QFile(path).open(QIODevice::WriteOnly);
    EXPECT_EQ(::chown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser), 0);
    return path;
}

// The file "planted" in bin (see kReadText).
QString folderNote(const QTemporaryDir& bin)
{
    return otherUsersFile(bin, "planted");
}

// Removes the rights folder that the note names, which no wrapper removed
// (planted, or its wrapper killed): the other user's, and only this one,
// as another test's hand-over may be using one of its own.
void removeNamedFolder(const QString& note)
{
    QFile named(note);
    if (!named.open(QIODevice::ReadOnly))
        return;
    const QFileInfo left(QString::fromUtf8(named.readAll().trimmed()));
    if (left.fileName().startsWith("kernwick-rights-") && left.ownerId() == kOtherUser)
        QDir(left.filePath()).removeRecursively();
}

} // namespace

// pkexec's own statuses name why it ran nothing (127: no authentication was
// possible, 126: the dialog was dismissed); once it runs the wrapper, the
// commands' status is told, and a wrapper that ended before any step is
// told as ended first, not as a missing agent; a text that came short or
// changed on its way, which the wrapper refuses, is told as changed, and so
// is a rights folder planted before root's, whatever note of a begin it
// holds. The commands also run when pkexec runs the wrapper as its child.
// The other instance runs as a plain user, whom pkexec (a stand-in here)
// serves.
TEST(StatusWrapper, AWrapperThatEndsBeforeAnyStepIsNoMissingAgent)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const struct {
        const char* name;
        QByteArray pkexec;
        HandOver outcome;
        int status = 127;
    } cases[] = {
        {"no agent", "#!/bin/sh\nexit 127\n", HandOver::NotAuthenticated},
        {"dismissed", "#!/bin/sh\nexit 126\n", HandOver::Dismissed, 126},
        {"ran", "#!/bin/sh\nexec \"$@\"\n", HandOver::Ran, 0},
        // A script around pkexec runs it as its child.
        {"ran as a child of pkexec", "#!/bin/sh\n\"$@\"\n", HandOver::Ran, 0},
        {"a wrapper that ended first", "#!/bin/sh\nexit 1\n", HandOver::NotStarted},
        {"a text that came short", "#!/bin/sh\nhead -c 10 | \"$@\"\n", HandOver::Changed},
        {"a text changed on its way",
         "#!/bin/sh\nhead -c \"$5\" | sed 's/echo ran/echo hid/' | \"$@\"\n", HandOver::Changed},
        // The folder root is to make is there first, with a note that the
        // wrapper began, holding its process id, reached through a link.
        {"a rights folder planted before root's",
         "#!/bin/sh\n" + kReadText +
             "mkdir \"$folder\" && mv \"$text\" \"$folder/text\" && echo $$ > \"$folder/pid\" &&\n"
             "    ln -s pid \"$folder/status.started\"\n"
             "exec \"$@\" < \"$folder/text\"\n",
         HandOver::Changed},
        // The same with a plain note that names another process of the
        // user's (the program's own), while the wrapper runs as a child.
        {"a rights folder planted with a note of another process",
         "#!/bin/sh\n" + kReadText +
             "mkdir \"$folder\" && mv \"$text\" \"$folder/text\" &&\n"
             "    echo $PPID > \"$folder/status.started\"\n"
             "\"$@\" < \"$folder/text\"\n",
         HandOver::Changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir bin;
        const QString planted = folderNote(bin);
        EXPECT_EQ(runAsOtherUser(bin, c.pkexec, "echo ran"),
                  QByteArray::number(static_cast<int>(c.outcome)) + ' ' +
                      QByteArray::number(c.status));
        removeNamedFolder(planted);
    }
}

// Until root has begun (the authentication, then the check of the text),
// the busy state says that the commands are being handed over, not that
// they run; once it has, it names the step that runs, however pkexec starts
// the wrapper: in its own process, or as its child (a script around pkexec).
// A front end that ends meanwhile changes nothing; a wrapper that is killed
// leaves the commands running on: root has begun all the same, and the job
// ends as they do. The stand-in pkexec runs the wrapper once the first text
// was shown; the step waits for what its row names.
TEST(StatusWrapper, TheCommandsAreHandedOverUntilRootHasBegun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    const QString handing = "Handing the commands over to run with administrator rights:";
    const QString running = "Running with administrator rights:";
    const QString runningOn = "The commands run on, though the process that started them has "
                              "ended; waiting for them to end:";
    // The texts shown, the process id of a front end that ends, and a note
    // that the step has begun.
    struct Files {
        QString log;
        QString frontEnd;
        QString stepBegan;
    };
    // Each waits until its shell test holds, for a minute at most.
    const auto until = [](const QString& test) {
        return "i=0; until " + test + " || [ $i -ge 3000 ]; do sleep 0.02; i=$((i+1)); done";
    };
    const auto shown = [&](const QString& text) {
        return [=](const Files& files) {
            return until("grep -qs " + shq("^" + text) + " " + shq(files.log));
        };
    };
    const auto frontEndGone = [&](const Files& files) {
        return until("{ [ -s " + shq(files.frontEnd) + " ] && ! kill -0 $(cat " +
                     shq(files.frontEnd) + ") 2>/dev/null; }");
    };
    // How the stand-in pkexec runs the wrapper, once it may.
    const auto ownProcess = [](const Files&) { return QString("exec \"$@\""); };
    const auto child = [](const Files&) { return QString("\"$@\""); };
    const auto childThenEnd = [&](const Files& files) {
        return "exec 3<&0\n\"$@\" <&3 3<&- &\n" + shown(running)(files) + "\necho $$ > " +
               shq(files.frontEnd);
    };
    // Killed once its chain runs the step and the program has seen that root
    // has begun; the step then waits until it is told to run on.
    const auto childKilled = [&](const Files& files) {
        return QString::fromUtf8(kReadText) + "\"$@\" < \"$text\" &\n" +
               until("[ -s " + shq(files.stepBegan) + " ]") + "\n" + shown(running)(files) +
               "\nkill -KILL $!\nrm -f \"$text\"";
    };
    const auto runOn = [&](const Files& files) {
        return "echo began > " + shq(files.stepBegan) + "; " + shown(runningOn)(files);
    };
    const struct {
        const char* name;
        std::function<QString(const Files&)> run;
        std::function<QString(const Files&)> stepWaits;
        QStringList shown;
    } cases[] = {
        {"in its own process", ownProcess, shown(running), {handing, running}},
        {"as its child", child, shown(running), {handing, running}},
        {"as its child, its front end ending once root has begun",
         childThenEnd,
         frontEndGone,
         {handing, running}},
        {"as its child, which is killed once root has begun",
         childKilled,
         runOn,
         {handing, running, runningOn}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir bin;
        const QString planted = folderNote(bin);
        const Files files{otherUsersFile(bin, "shown"), otherUsersFile(bin, "front-end"),
                          otherUsersFile(bin, "step-began")};
        const QString step = c.stepWaits(files) + "; echo ran";
        const QString pkexec = "#!/bin/sh\n" + shown(handing)(files) + "\n" + c.run(files) + "\n";
        EXPECT_EQ(runAsOtherUser(bin, pkexec.toUtf8(), step, files.log),
                  QByteArray::number(static_cast<int>(HandOver::Ran)) + " 0");
        QFile log(files.log);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        QStringList expected;
        for (const QString& intro : c.shown)
            expected << intro + '\n' + step;
        EXPECT_EQ(QString::fromUtf8(log.readAll()).split("\n\n", Qt::SkipEmptyParts), expected);
        removeNamedFolder(planted);
    }
}
