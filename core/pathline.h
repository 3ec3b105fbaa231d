#pragma once
// The path-line menu of the text window, without the window: which menu a
// selection gets, the path and paragraph of a selected line, the "Info" text
// and the deletion of the file a line names.
#include <QString>
#include <QStringList>

namespace PathLine {

// The menu a right-click on the text area gets.
enum class Menu {
    None,     // no menu at all
    Standard, // the platform's own editing menu
    PathItems // the four items of pathItems()
};

// AllowActiveLine off: no menu; nothing selected: the standard menu; a
// selection that begins with "/" exactly as selected: the path items.
Menu menuFor(bool allowActiveLine, const QString& selection);
// "Show file in file manager", "Delete this file", "Preview", "Info", in this order.
QStringList pathItems();

// The selected text with its paragraph separators as line feeds.
QString plainSelection(const QString& selectedText);
// The path a selection names: the selection without surrounding white space.
QString pathOf(const QString& selection);
// The lines of the paragraph (lines between empty lines) that holds the
// character at lastSelected. A line feed that ends the text ends its last
// line; it does not start an empty one.
QStringList paragraphOf(const QString& text, int lastSelected);

// The "Info" message: the file's name, the modification date of the item on
// each paragraph line, and the copy that kpsewhich finds for the name.
QString infoMessage(const QString& path, const QStringList& paragraph);

// The trees the user owns: TEXMFHOME, TEXMFVAR, TEXMFCONFIG and the
// impermanent tree (the parent of TEXMFVAR when it lies inside the home
// folder); the home folder itself when none is known.
QStringList personalTrees(const QString& home, const QString& texmfhome, const QString& texmfvar,
                          const QString& texmfconfig);
// Whether path lies inside (not at) one of the folders.
bool isInside(const QString& path, const QStringList& folders);

// The privileged command that deletes one file of a system tree.
QString privilegedDeleteCommand(const QString& absolutePath);

struct DeleteResult {
    bool deleted = false; // the file is gone: its line may leave the text
    QString message;      // what to tell the user; empty for nothing
};
// Deletes the file at path: directly inside a personal tree (of the current
// TeX environment), otherwise through the privileged hand-over.
DeleteResult deleteFile(const QString& path);

} // namespace PathLine
