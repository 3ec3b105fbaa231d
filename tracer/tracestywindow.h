#pragma once
// The package tracer window "Trace .sty": the font commands to trace, what the
// trace covers, its report, and the buttons that act on a finished trace.
#include "platform/workfolder.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct TraceState;

// No Q_OBJECT: the accessor function shares the class's name.
class TraceSty : public QDialog {
public:
    TraceSty();

    bool activated = false;
    QString tempname;           // the tracer's folder in the Documents folder
    Platform::WorkFolder tempf; // that folder, as checked or made
    QString rmdefault;          // the defaults of the last pass analysed
    QString encdefault;
    QString sfdefault;
    QString ttdefault;
    QStringList mathalpha;  // the rows of the math alphabet menu
    QString custom;         // the custom math object, written by CustomInput
    QString MainEncDefault; // the default encoding and roman family of the
    QString MainRmDefault;  // first pass of the last trace

    QLabel* StaticText2 = nullptr;
    QLineEdit* TextField2 = nullptr;     // the folder name
    QPlainTextEdit* TextArea1 = nullptr; // the report
    QPushButton* PushButton1 = nullptr;  // "Go"
    QGroupBox* GroupBox1 = nullptr;
    std::array<QRadioButton*, 3> RadioButton1{}; // Roman, Sans Serif, Typewriter
    QPushButton* PushButton2 = nullptr;          // "Search for problem file"
    QLabel* StaticText3 = nullptr;
    QPlainTextEdit* TextArea2 = nullptr; // the font commands
    QCheckBox* CheckBox1 = nullptr;      // "Track all font shapes"
    QComboBox* PopupMenu1 = nullptr;     // the math alphabet
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton3 = nullptr; // "Sample"

    void Event_Open();
    void Event_Activate();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void TextArea2_TextChange();

    // The intake: checks the font commands and the folder, then traces.
    void go();
    // The trace of the font commands; packages is what the intake collected.
    void parsesty(const QStringList& packages);

protected:
    // Escape does not close the window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void reset();
    // The tracer's folder, made when missing and taken only when it is the
    // user's own; false after telling the user why not.
    bool prepareFolder();
    // Whether TeX finds every package; the first missing one is searched for.
    bool packagesFound(const QStringList& packages);
    void showTrace(const TraceState& trace);
};

// The open package tracer window, or a new one.
TraceSty* TraceSty();
