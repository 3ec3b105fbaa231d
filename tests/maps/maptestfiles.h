#pragma once
// Small helpers of the map tests: the kit's file writer, and strings shown
// readably when a check fails.
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
