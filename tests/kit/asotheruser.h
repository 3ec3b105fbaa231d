#pragma once
// Reads folders as another user would, for as long as the object lives: root
// reads every folder whatever its mode. Elsewhere it changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

class AsOtherUser {
public:
    AsOtherUser()
    {
        if (geteuid() == 0)
            m_switched = seteuid(65534) == 0;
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
