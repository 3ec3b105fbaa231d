#pragma once
// The second half of "Process" in the fontinst installer: the prefix checked,
// the two driver files written into the work folder, and the two TeX runs
// handed to the terminal in turn, the second only after the first succeeded.
#include "platform/workfolder.h"

#include <QString>
#include <QStringList>

class DriverStep {
public:
    struct Outcome {
        bool written = false; // the driver files were written
        bool ready = false;   // both runs ended with 0 and left pltotf-script.tex
        QString prefix;       // the prefix as the drivers use it
        int hasexpert = 0;
        QString status; // what to append to the status line
    };

    // prefixField is the text of the prefix field; berryNames the family's
    // font Berry names. A refused prefix or a failed write is shown here.
    // Nothing is written into or run in workFolder once it is no longer the
    // folder Process made (the user is told so).
    static Outcome run(const Platform::WorkFolder& workFolder, const QString& prefixField,
                       bool monowidth, const QStringList& berryNames);

private:
    // Hands one TeX run to the terminal; the failure text, or "" when it ended with 0.
    static QString runTex(const QString& workFolder, const QString& driverFile);
};
