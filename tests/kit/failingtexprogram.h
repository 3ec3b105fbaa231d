#pragma once
// Makes one TeX program fail, for as long as the object lives (see
// texprogramstandin.h): the program prints a message on standard error and
// ends with status 3 (or the status given: 0 makes a program that does
// nothing and says it succeeded).
#include "tests/kit/texprogramstandin.h"

class FailingTexProgram : public TexProgramStandIn {
public:
    static constexpr int kStatus = 3;
    static constexpr const char* kMessage = "this updmap is broken";

    FailingTexProgram(const QString& folder, const QString& program, int status = kStatus)
        : TexProgramStandIn(folder, program,
                            QByteArray("echo '") + kMessage + "' >&2\nexit " +
                                QByteArray::number(status) + "\n")
    {}
};
