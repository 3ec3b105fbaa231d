#pragma once
// The one shared text window: file contents, reports of failed commands,
// search results and confirmations. Callers set the mode and the path-line
// flag right after getting the window and before showing it; both take effect
// at its first activation.
#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class TextWindow : public QDialog {
public:
    TextWindow();

    bool activated = false;
    // 0 viewer (no buttons); 1 "Save" writes the text to f; 2 confirmation:
    // "OK" sets Window1.TextWindowReturn to 2, "Cancel" (the default) to 0.
    int saveable = 0;
    // A selected line that begins with "/" gets the path-line menu.
    bool AllowActiveLine = false;
    QString f;    // the file that "Save" writes (mode 1)
    QString orig; // the text as first shown

    QPlainTextEdit* TextArea1 = nullptr;
    QPushButton* PushButton1 = nullptr; // "Save" / "OK"
    QPushButton* PushButton2 = nullptr; // "Cancel"

    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open();
    void Event_Activate();

    // Shows the window without blocking and brings it to the front.
    void showNonModal();
    // Puts the window in confirmation mode (saveable 2) with "OK" and "Cancel"
    // shown, also when it is already open in another mode: the text read-only,
    // "Cancel" the default button.
    void setConfirmMode();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void hideButtons();
    // Writes the text to f; false (after telling the user) when that failed.
    bool saveText();
    void buildPathLineMenu(const QPoint& position);
    void TextArea1_ContextualMenuAction(const QString& item);
};

// The open text window, or a new one.
TextWindow* TextWindow();

namespace Module1 {
// Shows text in the text window without blocking; mode, path-line flag, file
// and title stay as they are.
void showtext(const QString& text);
// Shows a file's text as a viewer (saveable false) or in Save mode (true);
// allowActiveLine turns the path-line menu on. A file that cannot be read is
// reported and nothing is shown.
void showtext(const QString& file, bool saveable, bool allowActiveLine);
} // namespace Module1
