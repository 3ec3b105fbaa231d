// The "Install" tab's intake: drops on its list, "Explain", "Make TDS" and the
// TDS check behind it. The staging itself is MakeTds's and TdsCheck's. The
// tab's other buttons are connected here too (tds/window1_installtree.cpp).
#include "core/module1.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "platform/filedrop.h"
#include "platform/listbox.h"
#include "platform/textbytes.h"
#include "platform/ui.h"
#include "platform/workfolder.h"
#include "tds/maketds.h"
#include "tds/tdscheck.h"
#include "tds/tdswindow.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

void Window1::connectInstallTab()
{
    Listbox7_Open();
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Action(); });
    connect(PushButton8, &QPushButton::clicked, this, [this] { PushButton8_Action(); });
    connect(PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Action(); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Action(); });
}

void Window1::Listbox7_Open()
{
    connect(FileDrop::install(Listbox7->viewport()), &FileDrop::dropped, this,
            [this](const QStringList& paths) { Listbox7_DropObject(paths); });
}

void Window1::Listbox7_DropObject(const QStringList& paths)
{
    if (paths.isEmpty() || !QFileInfo::exists(paths.first()))
        return;
    for (const QString& path : paths) {
        if (!QFileInfo::exists(path) || pathlist.contains(path, Qt::CaseInsensitive))
            continue;
        dropped << path;
        pathlist << path;
        // Shown apart, row and tool tip: a name that begins with an
        // invisible character (a byte order mark) must not look like another.
        Listbox7->addRow(Platform::nameShownApart(path));
    }
    PushButton8->setEnabled(true);
    // A tree made before holds none of the new items, and "Install" empties the list.
    PushButton7->setEnabled(false);
    Module1::kernwickToFront();
    TextField2->clear();
    update();
}

void Window1::PushButton4_Action()
{
    Ui::message(u"If you drop a zip file that contains a TDS, the files and folders will be "
                "added to the chosen TEXMF tree. Older files with the same names will be "
                "overwritten, and new folders may be created.\n"
                "Loose files with extensions .fd and .sty are copied to subfolders of "
                "<root>/tex/latex, while those with extensions .afm, .vf, .tfm, .map,.pfa, "
                ".pfb and .ttf are copied to appropriate subfolders of <root>/fonts. All "
                "other files and folders are copied to a subfolder of <root>/doc/fonts.\n"
                "Following this, the program runs sudo mktexlsr (if required), then "
                "updmap-sys or updmap, as appropriate, unless the destination is Other or "
                "texlive."_s);
}

void Window1::PushButton8_Action()
{
    // "Install" and the status line speak of a finished, checked tree only.
    PushButton7->setEnabled(false);
    TextField2->clear();
    NotFontTDS = false;
    const Platform::WorkFolder documents =
        Platform::documents(u"Could not create a work folder in %1: it is no folder."_s);
    if (documents.isNull())
        return;
    MakeTds make({dropped, TextField1[0]->text(), TextField1[1]->text(), documents},
                 [this, documents](const QString& name) { return checkTDS(documents, name); });
    if (!make.run())
        return;
    madeTds = make.madeFolder();
    NotFontTDS = make.notFontTDS();
    PushButton7->setEnabled(true);
    TextField2->setText(u"Made TDS "_s + make.workFolder() + u". Ready to Install."_s);
}

bool Window1::checkTDS(const Platform::WorkFolder& documents, const QString& name)
{
    TdsCheck check(documents, toplevel, TDSResult, [this](const QString& text) {
        TDSwindow dialog(TDSResult, this);
        dialog.StaticText1->setText(text);
        Ui::runModal(&dialog);
    });
    return check.run(name);
}
