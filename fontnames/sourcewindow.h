#pragma once
// "Source files for font names": the modal dialog in which the user edits the
// fontname map files that "Known fonts" searches, one entry per line. "OK"
// stores the list in Module1::sources and the preference "sourcemaps";
// "Cancel" stores nothing.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class SourceWindow : public QDialog {
public:
    SourceWindow();

    QLabel* StaticText1 = nullptr;       // caption of the list
    QPlainTextEdit* TextArea1 = nullptr; // the entries, one per line
    QPushButton* PushButton1 = nullptr;  // "OK"
    QPushButton* PushButton2 = nullptr;  // "Cancel"
    QLabel* StaticText2 = nullptr;       // how tree placeholders expand

    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Open();
    // Stores the edited list and writes the preferences file.
    void save();
    // Shows Module1::sources, one entry per line.
    void load();

protected:
    // Only the two buttons end the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
};

// The open sources dialog, or a new one (not yet shown).
SourceWindow* SourceWindow();
