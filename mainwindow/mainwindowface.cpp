/*
 * Gives installers a few plain functions in front of the main window and bundles them as hook
 * structs. A confirmation borrows the shared text window, blocks until it closes and reads the
 * answer from a field of the main window.
 */
#include "mainwindow/mainwindowface.h"

#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/ui.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace MainWindow {

void status(const QString& text)
{
    Window1()->TextField2->setText(text);
}

void refresh()
{
    if (mainWindowExists())
        Window1()->Refresh();
}

void offerSystemTree(QAbstractButton* system, bool usable, const QString& tip)
{
    system->setEnabled(usable && Module1::isadmin);
    system->setToolTip(Module1::isadmin ? tip
                                        : u"Installing into the system tree needs administrator "
                                          "access, which your account does not have."_s);
}

bool confirm(const QString& title, const QStringList& lines)
{
    class TextWindow* text = TextWindow();
    // A window already open in another mode still offers both answers.
    text->setConfirmMode();
    text->setWindowTitle(title);
    const QString list = lines.join(u'\r');
    text->TextArea1->setPlainText(list);
    text->orig = list;
    // The answer comes back through the main window's field.
    class Window1* window = Window1();
    // Zeroed before showing, because closing by the close box writes no answer: the 0 then stands
    // and the result is false. Only "OK" leaves a 2. Clearing it again afterwards keeps an old 2
    // from being read later.
    window->TextWindowReturn = 0;
    Ui::runModal(text);
    const int answer = window->TextWindowReturn;
    window->TextWindowReturn = 0;
    return answer == 2;
}

Tds::InstallHooks installHooks()
{
    return {status, confirm, refresh};
}

Module1::UpdmapHooks updmapHooks()
{
    return {status, refresh};
}

} // namespace MainWindow
