#pragma once
// Holds one TeX program at its start for as long as the test wants (see
// texprogramstandin.h): a run whose arguments hold a given word marks that it
// started and waits for release(), then runs the real program; other runs go
// straight on. For the tests of a job stopped during that very run, which is
// to go on to its end.
#include "platform/shq.h"
#include "tests/kit/texprogramstandin.h"

class HeldTexProgram : public TexProgramStandIn {
public:
    HeldTexProgram(const QString& folder, const QString& program, const QString& word)
        : TexProgramStandIn(folder, program,
                            script(Platform::texbin() + "/" + program, word, folder + "/held",
                                   folder + "/released")),
          m_held(folder + "/held"), m_released(folder + "/released")
    {}

    // Whether the run has started and waits.
    bool held() const { return QFile::exists(m_held); }
    // Lets the run go on.
    void release() const
    {
        QFile file(m_released);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }

private:
    static QByteArray script(const QString& real, const QString& word, const QString& held,
                             const QString& released)
    {
        return ("case \" $* \" in *" + shq(word) + "*)\n    : >" + shq(held) + "\n    until [ -e " +
                shq(released) + " ]; do sleep 0.02; done;;\nesac\nexec " + shq(real) + " \"$@\"\n")
            .toLocal8Bit();
    }

    QString m_held;
    QString m_released;
};
