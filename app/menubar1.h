#pragma once
// The program's one menu bar: File, Edit, Info and Window. Every command but
// Quit and the Edit items is dispatched by name to the application object; a
// command without a handler stays visible and disabled. The Window menu's
// items form the array "aWindow", rebuilt from the open windows whenever the
// menu is about to show.
#include <QList>
#include <QMenuBar>
#include <QString>

class QAction;
class QMenu;

// No Q_OBJECT: the accessor function shares the class's name.
class MenuBar1 : public QMenuBar {
public:
    MenuBar1();
    ~MenuBar1() override;

    // The standard edit commands, acting on the focused text field or area.
    enum class EditCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ViewMenu = nullptr; // the menu "Info"
    QMenu* WindowMenu = nullptr;

    // The element of the array "aWindow" at index (null when there is none).
    QAction* aWindow(int index) const;
    int aWindowCount() const { return int(m_windowItems.size()); }
    // Appends a further element (text "Main Window") to the array.
    QAction* addWindowItem();
    // Removes the element at index; element 0 is never removed.
    void removeWindowItem(int index);

    // Enables each dispatched command exactly when the application has a
    // handler for it.
    void updateCommandStates();

private:
    void Untitled0(); // File
    void Untitled1(); // Edit
    void Untitled2(); // Info
    void Untitled3(); // Window

    QAction* addCommand(QMenu* menu, const QString& name, const QString& text);
    void addEditItem(const QString& name, const QString& text, const QString& shortcut,
                     EditCommand command);
    void addSeparator(QMenu* menu, const QString& name);

    QList<QAction*> m_commands;    // items dispatched by name
    QList<QAction*> m_windowItems; // the array "aWindow", index for index
};

// The one menu bar, made and built at the first call (and again after the
// window that owned it has been destroyed).
MenuBar1* MenuBar1();
