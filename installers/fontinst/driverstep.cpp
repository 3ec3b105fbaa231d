/*
 * Takes a staged work folder to the point where the pltotf script is there. run() goes through its
 * stages in order and returns the Outcome at the first that fails: prefix, driver texts, file
 * writes, two terminal runs, then the test for the script. The flags written and ready tell the
 * caller how far it came, and status stays empty when it stopped before the first TeX run.
 */
#include "installers/fontinst/driverstep.h"

#include "core/shell.h"
#include "installers/fontinst/fontinstdrivers.h"
#include "platform/privileged.h"
#include "platform/ui.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

DriverStep::Outcome DriverStep::run(const Platform::WorkFolder& workFolder,
                                    const QString& prefixField, bool monowidth,
                                    const QStringList& berryNames)
{
    Outcome outcome;
    outcome.prefix = prefixField.trimmed();
    if (!FontinstDrivers::isValidPrefix(outcome.prefix)) {
        Ui::message(u"The berry family name must consist of exactly 3 letters"_s);
        return outcome;
    }
    outcome.hasexpert = FontinstDrivers::expertLevel(berryNames);
    const QString familyName = FontinstDrivers::familyDriverName(outcome.prefix);
    const QString mapName = FontinstDrivers::mapDriverName(outcome.prefix);
    const QList<QPair<QString, QByteArray>> drivers = {
        {familyName, FontinstDrivers::familyDriver(outcome.prefix, monowidth, outcome.hasexpert)},
        {mapName, FontinstDrivers::mapDriver(outcome.prefix)}};
    for (const auto& [name, text] : drivers) {
        if (!Platform::writeJobFile(workFolder, name, text))
            return outcome;
    }
    outcome.written = true;

    // The family driver has to run first: it records into the .rec file that the map driver reads
    // back.
    for (const QString& driver : {familyName, mapName}) {
        // Checked again for each driver, because the folder can change while the first run is in
        // the terminal.
        const QString folder = workFolder.checkedPath();
        if (folder.isEmpty()) {
            outcome.status = u"...tex "_s + driver + u" did not run..."_s;
            return outcome;
        }
        outcome.status = runTex(folder, driver);
        if (!outcome.status.isEmpty())
            return outcome;
    }
    // A status of 0 does not prove that the map driver wrote its output, so the file itself is
    // looked for.
    const QString script = workFolder.checkedFilePath(u"pltotf-script.tex"_s);
    if (script.isEmpty() || !QFileInfo::exists(script)) {
        outcome.status = u"...the TeX runs left no pltotf-script.tex..."_s;
        return outcome;
    }
    outcome.ready = true;
    outcome.status = u"...prep done..."_s;
    return outcome;
}

QString DriverStep::runTex(const QString& workFolder, const QString& driverFile)
{
    // The TeX run writes only into the work folder: a Stop may cut it.
    const HandOverResult result = Privileged::instance().terminal(
        Platform::Chain::cut(FontinstDrivers::texRunCommand(workFolder, driverFile)));
    // The exit status is read only when the hand-over itself had nothing to report.
    if (const QString report = Module1::handOverReport(result); !report.isEmpty()) {
        Ui::message(report);
        if (result.outcome != HandOver::Stopped)
            return u"...tex "_s + driverFile + u" did not run..."_s;
        return (result.closedTerminal ? u"...Stopped by closing the terminal: tex "_s
                                      : u"...Stopped: tex "_s) +
               driverFile + u"..."_s;
    }
    if (result.status != 0)
        return u"...tex "_s + driverFile + u" failed with status "_s +
               QString::number(result.status) + u"..."_s;
    return {};
}
