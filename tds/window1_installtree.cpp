// The "Install" tab's installation into a tree and its tree-moving button. The
// work is TdsInstall's and TreeMove's.
#include "mainwindow/mainwindowface.h"
#include "mainwindow/window1.h"
#include "platform/listbox.h"
#include "platform/workfolder.h"
#include "tds/tdsinstall.h"
#include "tds/treemove.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

void Window1::PushButton7_Action()
{
    install();
}

bool Window1::install()
{
    // The buttons are tested in the order "System", "Personal", "texlive"; a
    // folder chosen by the user is the fall-back.
    auto tree = Tds::Tree::Other;
    if (RadioButton2[0]->isChecked())
        tree = Tds::Tree::System;
    else if (RadioButton2[1]->isChecked())
        tree = Tds::Tree::Personal;
    else if (RadioButton2[3]->isChecked())
        tree = Tds::Tree::Impermanent;
    const Platform::WorkFolder documents =
        Platform::documents(u"The tree cannot be installed from %1: it is no folder."_s);
    if (documents.isNull())
        return false;
    TdsInstall installation(tree, NotFontTDS, documents, madeTds, MainWindow::installHooks(),
                            TdsInstall::installedName(dropped, TextField1[1]->text()));
    if (!installation.run()) {
        // Nothing is left to install; "Make TDS" stages the drops anew.
        if (installation.workFolderRemoved())
            PushButton7->setEnabled(false);
        return false;
    }
    PushButton11->setVisible(tree == Tds::Tree::Impermanent && installation.staged().kinds.hasMap);
    pathlist.clear();
    dropped.clear();
    Listbox7->deleteAllRows();
    PushButton8->setEnabled(false);
    PushButton7->setEnabled(false);
    return true;
}

void Window1::PushButton6_Action()
{
    const Platform::WorkFolder documents =
        Platform::documents(u"Could not create a work folder in %1: it is no folder."_s);
    if (documents.isNull())
        return;
    TreeMove move({TreeMove::systemVariant(), !CheckBox2->isHidden() && CheckBox2->isChecked(),
                   RadioButton2[3]->isChecked(), documents});
    if (move.run())
        Refresh();
}
