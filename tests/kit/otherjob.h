#pragma once
// Another job that writes the same trees, as a second instance of the program
// (of the same user) runs while the test's job starts: it holds their lock
// through the program's own taker, on a descriptor of its own, for as long as
// this object keeps it open.
#include "platform/joblock.h"
#include "platform/treelock.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/treelocks.h"

#include <gtest/gtest.h>

class OtherJob {
public:
    // Takes lockFile; the test fails when it cannot.
    explicit OtherJob(const QString& lockFile) : m_lockFile(lockFile)
    {
        const Platform::LockTake take = Platform::takeTreeLock(lockFile, m_token);
        EXPECT_FALSE(take.refusal) << "the other job did not get the lock";
        m_fd = take.fd;
    }
    ~OtherJob() { end(); }
    OtherJob(const OtherJob&) = delete;
    OtherJob& operator=(const OtherJob&) = delete;

    // Ends the job: the lock is free again.
    void end()
    {
        if (m_fd < 0)
            return;
        Platform::releaseTreeLock(m_lockFile, m_token, m_fd);
        m_fd = -1;
        EXPECT_TRUE(lockFree(m_lockFile));
    }

private:
    QString m_lockFile;
    QString m_token = Platform::newJobToken();
    int m_fd = -1;
};
