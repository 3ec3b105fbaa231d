#pragma once
// Makes one TeX program stall, for as long as the object lives (see
// texprogramstandin.h): the program marks that it started and waits until it
// is stopped. For the tests of a job that the user stops during that program.
#include "platform/shq.h"
#include "tests/kit/texprogramstandin.h"

class StallingTexProgram : public TexProgramStandIn {
public:
    StallingTexProgram(const QString& folder, const QString& program)
        : TexProgramStandIn(folder, program, script(folder + "/started")),
          m_mark(folder + "/started")
    {}

    // Whether the program has started (and stalls now).
    bool stalled() const { return QFile::exists(m_mark); }

private:
    static QByteArray script(const QString& mark)
    {
        return (": >" + shq(mark) + "\nexec sleep 300\n").toLocal8Bit();
    }

    QString m_mark;
};
