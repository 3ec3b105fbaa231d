/*
 * Puts two otfinfo queries into a font list's contextual menu and runs the chosen one. The number
 * stored as each action's data links the two functions, so the menu texts can change freely.
 */
#include "installers/opentype/fontinfomenuwindow.h"

#include "core/module1.h"
#include "core/toolrun.h"
#include "installers/opentype/otfinfoqueries.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/ui.h"

#include <QAction>
#include <QDir>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace OtfInfo {

namespace {

// The values start at 1 because an action without data reads as 0, which showFontInfo turns away.
enum Tag { kInfo = 1, kFeatures = 2 };

} // namespace

void addFontInfoActions(QMenu* menu)
{
    menu->addAction(u"Font info"_s)->setData(kInfo);
    menu->addAction(u"Font features"_s)->setData(kFeatures);
}

bool showFontInfo(const QAction* action, const ListBox* fonts, int row, const QString& folder)
{
    if (row < 0 || row >= fonts->rowCount())
        return false;
    const QString font = fonts->cell(row, 0).trimmed();
    if (font.isEmpty())
        return false;
    const int tag = action->data().toInt();
    if (tag != kInfo && tag != kFeatures)
        return false;
    const Query query = tag == kInfo ? Query::Info : Query::FeatureList;
    const bool ok = Module1::runTool(Platform::texProgram(u"otfinfo"_s),
                                     arguments(query, QDir(folder).filePath(font)), folder, false);
    // A failed run gives an empty text, yet the function still returns true: the result tells only
    // that a query was made.
    Ui::fixedMessage(ok ? Module1::sh.result.trimmed() : QString());
    return true;
}

} // namespace OtfInfo
