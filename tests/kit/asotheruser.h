#pragma once
// Reads folders as another user would, for as long as the object lives: root
// reads every folder whatever its mode. Elsewhere it changes nothing. Files
// made meanwhile are that user's (their group stays root's).
#include <gtest/gtest.h>
#include <unistd.h>

class AsOtherUser {
public:
    // The user nobody, or the user of that ID (who need not be listed).
    explicit AsOtherUser(uid_t uid = 65534)
    {
        if (geteuid() == 0)
            m_switched = seteuid(uid) == 0;
    }
    ~AsOtherUser()
    {
        if (m_switched) {
            EXPECT_EQ(seteuid(0), 0);
        }
    }
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

private:
    bool m_switched = false;
};
