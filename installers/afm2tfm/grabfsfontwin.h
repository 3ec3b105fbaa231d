#pragma once
// "Grab FS Font Family": installs one family of the user's copy of the
// FontSite 500 CD with the TeX support files made for it. Opening reads the
// catalogue of families the support files describe; "Go" installs the
// family chosen into the tree chosen and prepares a test document that "Show
// test" typesets. At most one window; a new one reads the catalogue anew.
#include "installers/afm2tfm/fontsitecatalogue.h"
#include "platform/workfolder.h"

#include <QDialog>
#include <QList>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;

// No Q_OBJECT: the accessor function shares the class's name.
class GrabFSFont : public QDialog {
public:
    GrabFSFont();
    // False when the catalogue could not be read (the user has been told).
    bool opened() const { return m_opened; }

    bool activated = false; // the first activation has run
    bool started = false;   // the catalogue and the pop-up are complete
    // The FontSite catalogue: entry i is row i of the pop-up.
    QList<FontSite::Family> catalogue;
    QString srcT;              // the support root
    QString srcF;              // the CD copy's "Type 1" folder
    Platform::WorkFolder work; // the work folder of the last installation
    QString fontshort;         // its short name after the name fix-ups

    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    // "texmf-local", "texmf-home", "texmf-var (impermanent)"
    std::array<QRadioButton*, 3> RadioButton1{};
    QLabel* StaticText4 = nullptr;
    QTextEdit* TextArea1 = nullptr;
    QPushButton* PushButton1 = nullptr; // "Go"
    QPushButton* PushButton2 = nullptr; // "Show test"
    QLabel* StaticText5 = nullptr;      // the outcome
    QPushButton* PushButton3 = nullptr; // the Latin Modern sample

    void PopupMenu1_Change();
    void RadioButton1_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    bool Event_Open();
    void Event_Activate();
    bool initFS();
    void go();
    bool preparetest(const QString& name);
    void processtest();

private:
    void CreateControls();
    void hideOutcome();
    void showOutcome(const QString& text);

    bool m_opened = false;
    bool m_running = false; // "Go" or "Show test" runs
};

// The open FontSite window, or a new one, shown; nullptr when a new one
// could not read the catalogue.
class GrabFSFont* GrabFSFont();
