/*
 * Builds the four menus and sends their clicks on. A command item carries its name as object name,
 * and a click passes that name to the application object; the Edit items skip this path and act
 * directly on the widget with the keyboard focus. Whether a command is enabled depends on the
 * application's handler table, so updateCommandStates has to run again whenever that table
 * changes. The Window items sit in a list whose positions match the open windows once the
 * application has rebuilt it.
 */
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

using namespace Qt::StringLiterals;

namespace {

using EditCommand = MenuBar1::EditCommand;

// The guarded pointer turns null when the window that adopted the menu bar deletes it, which is
// how MenuBar1() knows that a new one is needed.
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
    // Without a selection, del would remove the character to the right of the cursor, hence the
    // test.
    if (editor->hasSelectedText())
        editor->del();
}

// Serves both text area classes. textCursor returns a copy, so the cursor is set back on the
// editor after the removal. With nothing selected the text stays as it is.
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
    // The read-only test has to be made here, because an edit through a QTextCursor, as
    // removeSelection makes it, does not look at the editor's read-only state.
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

// QPlainTextEdit and QTextEdit do not derive from each other, so each needs its own cast. With no
// focused widget, or one of another kind, all casts give null and the command does nothing.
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

// The order of the calls is the order of the menus in the bar. The states are updated last because
// the calls before fill m_commands. A bar built before any handler is bound starts with its
// commands disabled; one built again later finds the handlers in place.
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

// The name goes both into the click's lambda and into the object name that updateCommandStates
// looks up, so the two cannot differ. The action is returned for further settings, such as the
// menu role of About.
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

// These items are not put in m_commands, so they stay enabled without a handler. An empty
// shortcut, as for Delete, sets none.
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
    FileMenu = addMenu(u"&File"_s);
    FileMenu->setObjectName(u"FileMenu"_s);

    // Without an application menu on this platform, Quit and About stay in File.
    QAction* quit = FileMenu->addAction(u"&Quit"_s);
    quit->setObjectName(u"FileQuit"_s);
    // Menu roles matter on macOS, where Qt moves such items to the application menu; elsewhere
    // they have no effect.
    quit->setMenuRole(QAction::QuitRole);
    setShortcut(quit, u"Ctrl+Q"_s);
    connect(quit, &QAction::triggered, quit, [] {
        if (App())
            App()->quit(0);
    });

    addCommand(FileMenu, u"FileDeleteHiddenFolder"_s, u"Delete Impermanent Folder"_s);
    addCommand(FileMenu, u"FileDeleteTexmfvar"_s, u"Delete TEXMFVAR files"_s);
    addCommand(FileMenu, u"FileUninstallFontFamily"_s, u"Uninstall Font Family"_s);
    addCommand(FileMenu, u"FileGrabFSFontFamily"_s, u"Grab FS Font Family"_s);
    addCommand(FileMenu, u"FileFindAllDuplicates"_s, u"Find All Duplicates"_s);
    addCommand(FileMenu, u"FileConvertnamestoBerryform"_s, u"Convert names to Berry form"_s);
    addCommand(FileMenu, u"FileAfm2tfm"_s, u"Afm2tfm"_s);
    addCommand(FileMenu, u"FileAddmathalphabet"_s, u"Add Math Alphabet"_s);
    addCommand(FileMenu, u"FileOtfinst"_s, u"Otfinst"_s);
    addCommand(FileMenu, u"FileFontinst"_s, u"Fontinst Latinfamily"_s);
    addCommand(FileMenu, u"FileFontinstMath"_s, u"Fontinst Mathtime"_s);
    addCommand(FileMenu, u"FileInstallMinionPro"_s, u"Install MinionPro"_s);
    addCommand(FileMenu, u"FileAbout"_s, u"About"_s)->setMenuRole(QAction::AboutRole);
}

void MenuBar1::Untitled1()
{
    EditMenu = addMenu(u"&Edit"_s);
    EditMenu->setObjectName(u"EditMenu"_s);
    addEditItem(u"EditUndo"_s, u"&Undo"_s, u"Ctrl+Z"_s, EditCommand::Undo);
    addSeparator(EditMenu, u"UntitledMenu1"_s);
    addEditItem(u"EditCut"_s, u"Cu&t"_s, u"Ctrl+X"_s, EditCommand::Cut);
    addEditItem(u"EditCopy"_s, u"&Copy"_s, u"Ctrl+C"_s, EditCommand::Copy);
    addEditItem(u"EditPaste"_s, u"&Paste"_s, u"Ctrl+V"_s, EditCommand::Paste);
    addEditItem(u"EditClear"_s, u"&Delete"_s, {}, EditCommand::Delete);
    addSeparator(EditMenu, u"UntitledMenu0"_s);
    addEditItem(u"EditSelectAll"_s, u"Select &All"_s, u"Ctrl+A"_s, EditCommand::SelectAll);
}

// The object names are dispatch keys, some starting with View and some with Info. Renaming one
// here means renaming its registration in _ApplicationAddMenuHandlers as well.
void MenuBar1::Untitled2()
{
    ViewMenu = addMenu(u"Info"_s);
    ViewMenu->setObjectName(u"ViewMenu"_s);
    addCommand(ViewMenu, u"InfoEnabledisablemaps"_s, u"Enable-disable maps"_s);
    addCommand(ViewMenu, u"ViewKnownfonts"_s, u"Known fonts"_s);
    addCommand(ViewMenu, u"ViewTraceSty"_s, u"Trace .sty"_s);
    addCommand(ViewMenu, u"ViewSearchmaps"_s, u"Search maps"_s);
    addCommand(ViewMenu, u"ViewAdobeAFMs"_s, u"Adobe AFMs"_s);
    addCommand(ViewMenu, u"ViewSearchTeXTrees"_s, u"Search TeX Trees"_s);
    addCommand(ViewMenu, u"ViewTFM"_s, u"TFM"_s);
    addCommand(ViewMenu, u"InfoGetxheight"_s, u"Get x-height"_s);
    addCommand(ViewMenu, u"InfoExamineDVI"_s, u"Examine DVI"_s);
    addCommand(ViewMenu, u"InfoCataloguefdfiles"_s, u"Catalogue fd files"_s);
    addCommand(ViewMenu, u"InfoOtfInfo"_s, u"Otf Info"_s);
}

void MenuBar1::Untitled3()
{
    WindowMenu = addMenu(u"Window"_s);
    WindowMenu->setObjectName(u"WindowMenu"_s);
    // Element 0 must exist from the start, since the rebuild fetches it without a null test.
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
    QAction* action = WindowMenu->addAction(u"Main Window"_s);
    action->setObjectName(u"aWindow"_s);
    connect(action, &QAction::triggered, action, [this, action] {
        // The position is looked up at the click, not captured, because a removal shifts the items
        // behind it: once element 1 is gone, the former element 2 answers as 1.
        const int index = int(m_windowItems.indexOf(action));
        if (App() && index >= 0)
            App()->dispatch(u"aWindow"_s, index);
    });
    m_windowItems << action;
    return action;
}

void MenuBar1::removeWindowItem(int index)
{
    // Index 0 is turned away together with those out of range, so the array never becomes empty.
    if (index <= 0 || index >= m_windowItems.size())
        return;
    QAction* action = m_windowItems.takeAt(index);
    WindowMenu->removeAction(action);
    // removeAction only detaches the action from the menu, so it still has to be deleted.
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
    // The pointer is set only after the constructor has finished. Nothing the constructor runs may
    // call this function, or it would start building another menu bar.
    if (!menuBar)
        menuBar = new class MenuBar1;
    return menuBar;
}
