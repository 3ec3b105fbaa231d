#pragma once
// Holds one TeX program at its start for as long as the test wants (see
// texprogramstandin.h): a run whose arguments hold a given word marks that it
// started and waits for release(), then runs the real program; other runs go
// straight on. For the tests of a job stopped during that very run, which is
// to go on to its end. After failFromNowOn() every run, the held one
// included, fails instead (status 3).
#include "platform/shq.h"
#include "tests/kit/texprogramstandin.h"

class HeldTexProgram : public TexProgramStandIn {
public:
    HeldTexProgram(const QString& folder, const QString& program, const QString& word)
        : TexProgramStandIn(folder, program,
                            script(Platform::texbin() + "/" + program, word, folder + "/held",
                                   folder + "/released", folder + "/failing")),
          m_held(folder + "/held"), m_released(folder + "/released"), m_failing(folder + "/failing")
    {}

    // Whether the run has started and waits.
    bool held() const { return QFile::exists(m_held); }
    // Lets the run go on.
    void release() const { touch(m_released); }
    void failFromNowOn() const { touch(m_failing); }

private:
    static void touch(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    static QByteArray script(const QString& real, const QString& word, const QString& held,
                             const QString& released, const QString& failing)
    {
        return ("case \" $* \" in *" + shq(word) + "*)\n    : >" + shq(held) + "\n    until [ -e " +
                shq(released) + " ]; do sleep 0.02; done;;\nesac\n[ -e " + shq(failing) +
                " ] && { echo 'this updmap is broken' >&2; exit 3; }\nexec " + shq(real) +
                " \"$@\"\n")
            .toLocal8Bit();
    }

    QString m_held;
    QString m_released;
    QString m_failing;
};
