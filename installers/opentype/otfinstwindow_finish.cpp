// The steps that finish an installation: "Install" and "updmap" with its report.
#include "installers/opentype/otfinstwindow.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/usertreeslock.h"
#include "installers/opentype/otfinstinstall.h"
#include "installers/opentype/postflight.h"
#include "mainwindow/statusline.h"
#include "maps/updmapcommand.h"
#include "platform/ui.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

void otfinstWindow::PushButton2_Action()
{
    install();
}

void otfinstWindow::install()
{
    // Install moves the scripts' output out of TEXMFVAR and TEXMFHOME.
    const Module1::UserTreesLock lock(true, StatusLine(StaticText9).updmapHooks().status);
    if (!lock.held())
        return;
    installed = false;
    installVendor.clear();
    const Platform::WorkFolder documents =
        Platform::documents(u"Could not create a temporary folder in %1: it is no folder."_s);
    if (documents.isNull()) {
        StatusLine(StaticText9).ended(u"Install"_s, false);
        return;
    }
    Otfinst::OtfinstInstall step({shortname, TextField5->text().trimmed(), TextField4->text(),
                                  TextField3->text().trimmed(), srcfolder, documents,
                                  BPrefs::intValue(PrefKey::method.name)},
                                 {[this](const QString& text) {
                                     StaticText9->setText(text);
                                     repaint();
                                 }});
    if (!step.run()) {
        StatusLine(StaticText9).ended(u"Install"_s, false);
        return;
    }
    installVendor = step.vendor();
    PushButton3->setEnabled(true);
}

void otfinstWindow::PushButton3_Action()
{
    const StatusLine status(StaticText9);
    // TEXMFVAR's fonts go before the maps are enabled: one job.
    const Module1::UserTreesLock lock(true, status.updmapHooks().status);
    if (!lock.held())
        return;
    const QString fonts = Module1::texmfvar + u"/fonts"_s;
    // Unless "Install" has put them elsewhere, the scripts' fonts lie only there.
    const bool remove =
        !QFileInfo::exists(fonts) || !installVendor.isEmpty() ||
        Ui::riskyQuestion(
            u"'Install' has not finished in this window, so the fonts that otfinst made "
            "may exist only in "_s +
            fonts + u". Remove that folder all the same?"_s);
    if (remove && !Otfinst::removeVarFonts(Module1::texmfvar))
        Ui::message(u"Could not remove "_s + fonts);
    status.show(u"Running 'updmap'"_s);
    Module1::enableMaps({shortname}, Module1::kPostScriptWithMap,
                        BPrefs::intValue(PrefKey::method.name), status.updmapHooks());
    // A failed updmap keeps its own words in the status line.
    if (status.text() == u"Install finished."_s)
        status.show(u"Finished 'updmap'"_s);
    postflight();
}

void otfinstWindow::postflight()
{
    // The metrics lie under the vendor that "Install" used, which the field may no longer show.
    Otfinst::postflight(shortname, installVendor.isEmpty() ? vendor : installVendor,
                        BPrefs::intValue(PrefKey::method.name));
    installed = true;
}
