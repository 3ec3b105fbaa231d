// The MathTime window's steps after a build: the test sheet, the mtpro2 test
// sheet, the font tables and the installation.
#include "mathfonts/mathtime/mathtimewin.h"

#include "core/bprefs.h"
#include "core/prefkeys.h"
#include "core/usertreeslock.h"
#include "mathfonts/makefonttable.h"
#include "mathfonts/mathtime/fontgeneration.h"
#include "mathfonts/mathtime/packageinstall.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/ui.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

void MathtimeWin::PushButton3_Action()
{
    MathTime::typesetGlyphTest(tmpfolder, berryname);
}

void MathtimeWin::PushButton5_Action()
{
    const QString sheet = QDir(Platform::appFolder()).filePath(u"mt2test.pdf"_s);
    if (!QFileInfo(sheet).isFile() || !Desktop::instance().open(sheet))
        Ui::message(u"Cannot find mt2test.pdf in folder with "_s +
                    QDir::toNativeSeparators(Platform::appFolder()));
}

void MathtimeWin::PushButton6_Action()
{
    const QString p = MathTime::packageName(berryname);
    Module1::makefonttable(tmpfolder, p);
}

void MathtimeWin::PushButton7_Action()
{
    const bool system = BPrefs::intValue(PrefKey::useadmin.name) == 1;
    // The program copies into TEXMFHOME itself; the local tree gets its copy
    // with administrator rights.
    const Module1::UserTreesLock lock(!system);
    if (!lock.held())
        return;
    const MathTime::InstallOutcome outcome = MathTime::installPackage(tmpfolder, berryname, system);
    if (!outcome.installed) {
        if (!outcome.message.isEmpty())
            Ui::message(outcome.message);
        return;
    }
    TextArea1->setPlainText(outcome.message);
}
