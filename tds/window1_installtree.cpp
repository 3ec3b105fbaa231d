// The "Install" tab's installation into a tree and its tree-moving button. The
// work is TdsInstall's and TreeMove's.
#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "mainwindow/window1.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/ui.h"
#include "tds/tdsinstall.h"
#include "tds/treemove.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// Lists the files an installation would overwrite in the text window as a
// confirmation; true for "OK". Closing the window counts as "Cancel".
bool confirmOverwrite(class Window1* window, const QStringList& overwritten)
{
    class TextWindow* text = TextWindow();
    // A window already open in another mode still offers both answers.
    text->setConfirmMode();
    text->setWindowTitle(u"The following files will be overwritten"_s);
    const QString list = overwritten.join(u'\r');
    text->TextArea1->setPlainText(list);
    text->orig = list;
    window->TextWindowReturn = 0;
    Ui::runModal(text);
    const int answer = window->TextWindowReturn;
    window->TextWindowReturn = 0;
    return answer == 2;
}

} // namespace

void Window1::PushButton7_Action()
{
    install();
}

bool Window1::install()
{
    // The buttons are tested in the order "System", "Personal", "texlive"; a
    // folder chosen by the user is the fall-back.
    auto location = TdsInstall::Location::Other;
    if (RadioButton2[0]->isChecked())
        location = TdsInstall::Location::System;
    else if (RadioButton2[1]->isChecked())
        location = TdsInstall::Location::Personal;
    else if (RadioButton2[3]->isChecked())
        location = TdsInstall::Location::Impermanent;
    TdsInstall installation(
        location, NotFontTDS, Platform::documentsFolder(),
        {[this](const QString& text) { TextField2->setText(text); },
         [this](const QStringList& overwritten) { return confirmOverwrite(this, overwritten); },
         [this] { Refresh(); }});
    if (!installation.run())
        return false;
    PushButton11->setVisible(location == TdsInstall::Location::Impermanent && Module1::HasMap);
    pathlist.clear();
    dropped.clear();
    Listbox7->deleteAllRows();
    PushButton8->setEnabled(false);
    PushButton7->setEnabled(false);
    return true;
}

void Window1::PushButton6_Action()
{
    TreeMove move({TreeMove::systemVariant(), !CheckBox2->isHidden() && CheckBox2->isChecked(),
                   RadioButton2[3]->isChecked(), Platform::documentsFolder()});
    if (move.run())
        Refresh();
}
