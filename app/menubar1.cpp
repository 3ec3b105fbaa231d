#include "app/menubar1.h"

#include "app/app.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

namespace {

using EditCommand = MenuBar1::EditCommand;

QPointer<class MenuBar1>& theMenuBar()
{
    static QPointer<class MenuBar1> menuBar;
    return menuBar;
}

// The menu bar's shortcuts work in every window, as a shared menu bar's do.
void setShortcut(QAction* action, const QString& shortcut)
{
    action->setShortcut(QKeySequence(shortcut));
    action->setShortcutContext(Qt::ApplicationShortcut);
}

void removeSelection(QLineEdit* editor)
{
    if (editor->hasSelectedText())
        editor->del();
}

template <class TextEdit> void removeSelection(TextEdit* editor)
{
    QTextCursor cursor = editor->textCursor();
    cursor.removeSelectedText();
    editor->setTextCursor(cursor);
}

// The standard edit commands on a line edit or a text area; a read-only one
// is only copied from and selected in.
template <class Editor> void applyEdit(Editor* editor, EditCommand command)
{
    const bool changesText = command != EditCommand::Copy && command != EditCommand::SelectAll;
    if (changesText && editor->isReadOnly())
        return;
    switch (command) {
    case EditCommand::Undo:
        editor->undo();
        break;
    case EditCommand::Cut:
        editor->cut();
        break;
    case EditCommand::Copy:
        editor->copy();
        break;
    case EditCommand::Paste:
        editor->paste();
        break;
    case EditCommand::Delete:
        removeSelection(editor);
        break;
    case EditCommand::SelectAll:
        editor->selectAll();
        break;
    }
}

void editFocusedWidget(EditCommand command)
{
    QWidget* focused = QApplication::focusWidget();
    if (auto* lineEdit = qobject_cast<QLineEdit*>(focused))
        applyEdit(lineEdit, command);
    else if (auto* plainTextEdit = qobject_cast<QPlainTextEdit*>(focused))
        applyEdit(plainTextEdit, command);
    else if (auto* textEdit = qobject_cast<QTextEdit*>(focused))
        applyEdit(textEdit, command);
}

} // namespace

MenuBar1::MenuBar1()
{
    Untitled0();
    Untitled1();
    Untitled2();
    Untitled3();
    updateCommandStates();
}

MenuBar1::~MenuBar1()
{
    // The window that adopted the menu bar destroys it; the application must
    // not keep pointing at it.
    if (App() && App()->menuBar == this)
        App()->menuBar = nullptr;
}

QAction* MenuBar1::addCommand(QMenu* menu, const QString& name, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    connect(action, &QAction::triggered, action, [name] {
        if (App())
            App()->dispatch(name);
    });
    m_commands << action;
    return action;
}

void MenuBar1::addEditItem(const QString& name, const QString& text, const QString& shortcut,
                           EditCommand command)
{
    QAction* action = EditMenu->addAction(text);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        setShortcut(action, shortcut);
    connect(action, &QAction::triggered, action, [command] { editFocusedWidget(command); });
}

void MenuBar1::addSeparator(QMenu* menu, const QString& name)
{
    menu->addSeparator()->setObjectName(name);
}

void MenuBar1::Untitled0()
{
    FileMenu = addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));

    // Without an application menu on this platform, Quit and About stay in File.
    QAction* quit = FileMenu->addAction(QStringLiteral("&Quit"));
    quit->setObjectName(QStringLiteral("FileQuit"));
    quit->setMenuRole(QAction::QuitRole);
    setShortcut(quit, QStringLiteral("Ctrl+Q"));
    connect(quit, &QAction::triggered, quit, [] {
        if (App())
            App()->quit(0);
    });

    addCommand(FileMenu, QStringLiteral("FileDeleteHiddenFolder"),
               QStringLiteral("Delete Impermanent Folder"));
    addCommand(FileMenu, QStringLiteral("FileDeleteTexmfvar"),
               QStringLiteral("Delete TEXMFVAR files"));
    addCommand(FileMenu, QStringLiteral("FileUninstallFontFamily"),
               QStringLiteral("Uninstall Font Family"));
    addCommand(FileMenu, QStringLiteral("FileGrabFSFontFamily"),
               QStringLiteral("Grab FS Font Family"));
    addCommand(FileMenu, QStringLiteral("FileFindAllDuplicates"),
               QStringLiteral("Find All Duplicates"));
    addCommand(FileMenu, QStringLiteral("FileConvertnamestoBerryform"),
               QStringLiteral("Convert names to Berry form"));
    addCommand(FileMenu, QStringLiteral("FileAfm2tfm"), QStringLiteral("Afm2tfm"));
    addCommand(FileMenu, QStringLiteral("FileAddmathalphabet"),
               QStringLiteral("Add Math Alphabet"));
    addCommand(FileMenu, QStringLiteral("FileOtfinst"), QStringLiteral("Otfinst"));
    addCommand(FileMenu, QStringLiteral("FileFontinst"), QStringLiteral("Fontinst Latinfamily"));
    addCommand(FileMenu, QStringLiteral("FileFontinstMath"), QStringLiteral("Fontinst Mathtime"));
    addCommand(FileMenu, QStringLiteral("FileInstallMinionPro"),
               QStringLiteral("Install MinionPro"));
    addCommand(FileMenu, QStringLiteral("FileAbout"), QStringLiteral("About"))
        ->setMenuRole(QAction::AboutRole);
}

void MenuBar1::Untitled1()
{
    EditMenu = addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    addEditItem(QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"),
                EditCommand::Undo);
    addSeparator(EditMenu, QStringLiteral("UntitledMenu1"));
    addEditItem(QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"),
                EditCommand::Cut);
    addEditItem(QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"),
                EditCommand::Copy);
    addEditItem(QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"),
                EditCommand::Paste);
    addEditItem(QStringLiteral("EditClear"), QStringLiteral("&Delete"), {}, EditCommand::Delete);
    addSeparator(EditMenu, QStringLiteral("UntitledMenu0"));
    addEditItem(QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"),
                QStringLiteral("Ctrl+A"), EditCommand::SelectAll);
}

void MenuBar1::Untitled2()
{
    ViewMenu = addMenu(QStringLiteral("Info"));
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    addCommand(ViewMenu, QStringLiteral("InfoEnabledisablemaps"),
               QStringLiteral("Enable-disable maps"));
    addCommand(ViewMenu, QStringLiteral("ViewKnownfonts"), QStringLiteral("Known fonts"));
    addCommand(ViewMenu, QStringLiteral("ViewTraceSty"), QStringLiteral("Trace .sty"));
    addCommand(ViewMenu, QStringLiteral("ViewSearchmaps"), QStringLiteral("Search maps"));
    addCommand(ViewMenu, QStringLiteral("ViewAdobeAFMs"), QStringLiteral("Adobe AFMs"));
    addCommand(ViewMenu, QStringLiteral("ViewSearchTeXTrees"), QStringLiteral("Search TeX Trees"));
    addCommand(ViewMenu, QStringLiteral("ViewTFM"), QStringLiteral("TFM"));
    addCommand(ViewMenu, QStringLiteral("InfoGetxheight"), QStringLiteral("Get x-height"));
    addCommand(ViewMenu, QStringLiteral("InfoExamineDVI"), QStringLiteral("Examine DVI"));
    addCommand(ViewMenu, QStringLiteral("InfoCataloguefdfiles"),
               QStringLiteral("Catalogue fd files"));
    addCommand(ViewMenu, QStringLiteral("InfoOtfInfo"), QStringLiteral("Otf Info"));
}

void MenuBar1::Untitled3()
{
    WindowMenu = addMenu(QStringLiteral("Window"));
    WindowMenu->setObjectName(QStringLiteral("WindowMenu"));
    addWindowItem();
    // The menus are about to be enabled: the application rebuilds this menu.
    connect(WindowMenu, &QMenu::aboutToShow, WindowMenu, [] {
        if (App())
            App()->Event_EnableMenuItems();
    });
}

QAction* MenuBar1::aWindow(int index) const
{
    return index >= 0 && index < m_windowItems.size() ? m_windowItems.at(index) : nullptr;
}

QAction* MenuBar1::addWindowItem()
{
    QAction* action = WindowMenu->addAction(QStringLiteral("Main Window"));
    action->setObjectName(QStringLiteral("aWindow"));
    connect(action, &QAction::triggered, action, [this, action] {
        const int index = int(m_windowItems.indexOf(action));
        if (App() && index >= 0)
            App()->dispatch(QStringLiteral("aWindow"), index);
    });
    m_windowItems << action;
    return action;
}

void MenuBar1::removeWindowItem(int index)
{
    if (index <= 0 || index >= m_windowItems.size())
        return;
    QAction* action = m_windowItems.takeAt(index);
    WindowMenu->removeAction(action);
    delete action;
}

void MenuBar1::updateCommandStates()
{
    for (QAction* action : std::as_const(m_commands))
        action->setEnabled(App() && App()->hasHandler(action->objectName()));
}

class MenuBar1* MenuBar1()
{
    QPointer<class MenuBar1>& menuBar = theMenuBar();
    if (!menuBar)
        menuBar = new class MenuBar1;
    return menuBar;
}
