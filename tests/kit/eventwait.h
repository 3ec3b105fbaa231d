#pragma once
// Waiting in a test for something the event loop brings about: for as long as
// it takes, since on a loaded machine any fixed deadline can fail a sound run.
// A run that never gets there is ended by the test's own time-out.
#include <QTest>

#include <limits>

template <typename Done> bool waitForEvent(Done done)
{
    return QTest::qWaitFor(done, std::numeric_limits<int>::max());
}
