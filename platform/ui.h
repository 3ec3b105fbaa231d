#pragma once
// Every message box, question, file dialog and modal window goes through this
// seam, so that tests can answer them from a script.
#include <QString>

class QDialog;

namespace Ui {

enum class Answer { Yes, No };

// What a folder chooser shows: its window title, the prompt that says which
// folder to choose, the caption of the button that takes the folder, and the
// folder it opens in.
struct FolderChooser {
    QString title;
    QString prompt;
    QString button;
    QString startFolder;
};

class Backend {
public:
    virtual ~Backend() = default;
    // A message box with one OK button; returns when dismissed.
    virtual void message(const QString& text) = 0;
    // A message laid out in columns (a program's report), in the fixed font.
    virtual void fixedMessage(const QString& text) { message(text); }
    // A Yes/No question; true for Yes. defaultAnswer is the default button,
    // the one that Return presses.
    virtual bool question(const QString& text, Answer defaultAnswer) = 0;
    // A folder chooser; the empty string when cancelled.
    virtual QString chooseFolder(const FolderChooser& chooser) = 0;
    // An open-file dialog; filter is a Qt name filter ("Fonts (*.pfb *.afm)").
    virtual QString chooseFile(const QString& title, const QString& startFolder,
                               const QString& filter) = 0;
    // A save dialog; the empty string when cancelled.
    virtual QString saveFile(const QString& title, const QString& startPath) = 0;
    // Shows the dialog modally and returns when it has closed, with its result code.
    virtual int runModal(QDialog* dialog) = 0;
};

// The backend in use: the default one unless a test installed another.
Backend& backend();
// Installs a backend (not owned); nullptr restores the default backend.
void setBackend(Backend* backend);
// Sets the default backend (not owned): the system's dialogs, set once at
// start-up by Platform::installSystemBackends().
void setDefaultBackend(Backend* backend);

inline void message(const QString& text)
{
    backend().message(text);
}
inline void fixedMessage(const QString& text)
{
    backend().fixedMessage(text);
}
inline bool question(const QString& text)
{
    return backend().question(text, Answer::Yes);
}
// A question whose Yes deletes, overwrites or empties something: No is the
// default button, so a stray Return keeps the user's files.
inline bool riskyQuestion(const QString& text)
{
    return backend().question(text, Answer::No);
}
// The program's folder choosers are titled "Select Folder" unless they say
// otherwise, and take the folder with "Select".
inline QString chooseFolder(const QString& prompt, const QString& startFolder = {},
                            const QString& title = QStringLiteral("Select Folder"))
{
    return backend().chooseFolder({title, prompt, QStringLiteral("Select"), startFolder});
}
inline QString chooseFile(const QString& title, const QString& startFolder = {},
                          const QString& filter = {})
{
    return backend().chooseFile(title, startFolder, filter);
}
inline QString saveFile(const QString& title, const QString& startPath = {})
{
    return backend().saveFile(title, startPath);
}
inline int runModal(QDialog* dialog)
{
    return backend().runModal(dialog);
}

} // namespace Ui
