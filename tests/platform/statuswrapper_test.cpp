// What a hand-over with administrator rights tells when no step began: why
// pkexec ran nothing, or that the wrapper it started ended first.
#include "platform/privileged.h"
#include "platform/shq.h"
#include "tests/kit/eventwait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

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

} // namespace

// pkexec's own statuses name why it ran nothing (127: no authentication was
// possible, 126: the dialog was dismissed); once it runs the wrapper, the
// commands' status is told, and a wrapper that ended before any step is
// told as ended first, not as a missing agent; a text that came short or
// changed on its way, which the wrapper refuses, is told as changed. The
// other instance runs as a plain user, whom
// pkexec (a stand-in here) serves.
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
        {"a wrapper that ended first", "#!/bin/sh\nexit 1\n", HandOver::NotStarted},
        {"a text that came short", "#!/bin/sh\nhead -c 10 | \"$@\"\n", HandOver::Changed},
        {"a text changed on its way",
         "#!/bin/sh\nhead -c \"$5\" | sed 's/echo ran/echo hid/' | \"$@\"\n", HandOver::Changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir bin;
        QFile::setPermissions(bin.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther);
        writeProgram(bin.filePath("pkexec"), c.pkexec);
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", bin.path() + ':' + environment.value("PATH"));
        environment.insert("HOME", "/tmp");
        environment.insert("TMPDIR", "/tmp");
        other.setProcessEnvironment(environment);
        other.setWorkingDirectory("/tmp");
        other.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 ||
                ::setuid(kOtherUser) != 0)
                ::_exit(99);
        });
        other.setStandardInputFile(QProcess::nullDevice());
        other.start(KERNWICK_HANDOVER_PROBE, {"run", "", "", "echo ran"});
        ASSERT_TRUE(other.waitForFinished(kEventWaitMs));
        EXPECT_EQ(other.readAllStandardOutput().trimmed(),
                  QByteArray::number(static_cast<int>(c.outcome)) + ' ' +
                      QByteArray::number(c.status));
    }
}
