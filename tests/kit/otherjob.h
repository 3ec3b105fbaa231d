#pragma once
// Another job that writes the same trees, as a second instance of the program
// (of the same user) runs while the test's job starts: it holds their lock
// through the program's own taker, in a holder process of its own, for as
// long as this object keeps the job's pipe open.
#include "platform/process.h"
#include "platform/treelock.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/treelocks.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class OtherJob {
public:
    // Takes lockFile; the test fails when it cannot.
    explicit OtherJob(const QString& lockFile) : m_lockFile(lockFile)
    {
        const QString pipe = m_folder.filePath("job");
        const QByteArray path = QFile::encodeName(pipe);
        EXPECT_EQ(::mkfifo(path.constData(), 0600), 0);
        // Read and write, so that opening it waits for no reader.
        m_pipe = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        EXPECT_GE(m_pipe, 0);
        const QStringList taker = Platform::lockTakerCommand(lockFile, pipe);
        const Platform::ProcessResult take = Platform::runProgram(taker.first(), taker.mid(1));
        EXPECT_EQ(take.exitCode, Platform::kLockTaken) << take.output.toStdString();
    }
    ~OtherJob() { end(); }
    OtherJob(const OtherJob&) = delete;
    OtherJob& operator=(const OtherJob&) = delete;

    // Ends the job, and waits until its holder has let the lock go.
    void end()
    {
        if (m_pipe < 0)
            return;
        ::close(m_pipe);
        m_pipe = -1;
        waitForEvent([this] { return lockFree(m_lockFile); }, "the other job's holder to let go");
    }

private:
    QString m_lockFile;
    QTemporaryDir m_folder;
    int m_pipe = -1;
};
