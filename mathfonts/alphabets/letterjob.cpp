/*
 * Checks that a job's letters can be typeset and writes files into its work folder. The conditions
 * are tested in turn, and the first one unmet ends the check. writeWorkFile does not look at the
 * package name, so checkLetterJob has to come before it.
 */
#include "mathfonts/alphabets/letterjob.h"

#include "mathfonts/alphabets/alphabetbuild.h"
#include "platform/ui.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Alphabets {

bool checkLetterJob(const LetterJob& job)
{
    if (job.masterFolder.isEmpty() || !QFileInfo(job.masterFolder).isDir()) {
        Ui::message(u"No master folder loaded---please drop one first."_s);
        return false;
    }
    if (job.workFolder.isNull()) {
        Ui::message(u"No work folder of a build found---please run Process first."_s);
        return false;
    }
    // Refused before anything is made for the job in the master folder.
    if (!Platform::checkWorkFolder(job.workFolder))
        return false;
    if (const QString problem = styNameProblem(job.package); !problem.isEmpty()) {
        Ui::message(problem);
        return false;
    }
    return true;
}

bool writeWorkFile(const LetterJob& job, const QString& name, const QByteArray& bytes)
{
    return Platform::writeJobFile(job.workFolder, name, bytes);
}

} // namespace Alphabets
