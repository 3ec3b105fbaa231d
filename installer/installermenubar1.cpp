/*
 * Builds both menus in the constructor, File before Edit because menus appear in the order they
 * are added. Quit alone is connected to a slot; the Edit items get their names and shortcuts
 * through addItem.
 */
#include "installer/installermenubar1.h"

#include <QApplication>

using namespace Qt::StringLiterals;

InstallerMenuBar1::InstallerMenuBar1(QWidget* parent) : QMenuBar(parent)
{
    Untitled0();
    Untitled1();
}

void InstallerMenuBar1::addItem(QMenu* menu, const QString& name, const QString& text,
                                const QString& shortcut)
{
    // A text of "-" makes a separator, which is still an action and so can carry an object name.
    QAction* action = text == u"-"_s ? menu->addSeparator() : menu->addAction(text);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut));
}

void InstallerMenuBar1::Untitled0()
{
    QMenu* file = addMenu(u"&File"_s);
    file->setObjectName(u"FileMenu"_s);
    QAction* quit = file->addAction(u"&Quit"_s);
    quit->setObjectName(u"FileQuit"_s);
    quit->setShortcut(QKeySequence(u"Ctrl+Q"_s));
    // On macOS this role moves the item to the application menu.
    quit->setMenuRole(QAction::QuitRole);
    // qApp must exist by now, so the menu bar is made after the application object.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit);
}

// The Edit items act on nothing in this window, which holds no text to edit.
void InstallerMenuBar1::Untitled1()
{
    QMenu* edit = addMenu(u"&Edit"_s);
    edit->setObjectName(u"EditMenu"_s);
    addItem(edit, u"EditUndo"_s, u"&Undo"_s, u"Ctrl+Z"_s);
    addItem(edit, u"UntitledMenu1"_s, u"-"_s, {});
    addItem(edit, u"EditCut"_s, u"Cu&t"_s, u"Ctrl+X"_s);
    addItem(edit, u"EditCopy"_s, u"&Copy"_s, u"Ctrl+C"_s);
    addItem(edit, u"EditPaste"_s, u"&Paste"_s, u"Ctrl+V"_s);
    addItem(edit, u"EditClear"_s, u"&Delete"_s, {});
    addItem(edit, u"UntitledMenu0"_s, u"-"_s, {});
    addItem(edit, u"EditSelectAll"_s, u"Select &All"_s, u"Ctrl+A"_s);
}
