#pragma once
// The window "Add Math Alphabet": the workplace of one math alphabet job. The
// user drops a master folder on it, names the base font's TFM, chooses the
// kind of alphabet and the spacing and corrects the 52 letters in the glyph
// list. This part holds the window's state and controls, its first
// activation, the master folder's drop and loading, the resets, the base font
// and the kind, "Test" and "Install".
#include "mathfonts/alphabets/alphabetletters.h"
#include "mathfonts/masterfolder.h"
#include "platform/workfolder.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class ListBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// No Q_OBJECT: the accessor function shares the class's name.
class MathAlphabetWin : public QDialog {
public:
    MathAlphabetWin();
    ~MathAlphabetWin() override;

    using LetterColumn = std::array<int, Alphabets::kRows>;

    bool activated = false;
    QString masterfolder;           // the loaded master folder; "" for none
    MathFonts::MasterFolder master; // its entries, as the last load found them
    Platform::WorkFolder tmpfolder; // the work folder of the last build; no path for none
    QString ttfm;                   // the base TFM's path; "" while none was found
    QString ttfmn;                  // the base TFM's name without ".tfm"
    QString ttfmf;                  // the base TFM file; "" for none
    QString vendor;                 // the folder above the base TFM's folder
    QString family;                 // the folder that holds the base TFM
    // Left, Right, Subscript, Accent (first index 1 to 4) of each row.
    std::array<LetterColumn, 5> xx{};
    LetterColumn leftside{}, subpos{}, ic{}, gw{}; // the base font's measured letters
    bool needglyphs = true;
    QString mtpimgs; // "img" in the application folder
    int mrow = 0;    // the last click in the glyph list
    int mcol = 0;
    bool needMetrics = true;
    bool ready = false;        // a master folder is loaded completely
    int dirty = 0;             // 1: the glyph list changed since the last good build
    bool hasLBentries = false; // the last build read an adjustment other than 0
    bool invalidtfm = false;   // no base TFM found, or its file missing
    QString mf;                // the pictures' folder of the last rendering

    QLabel* Label1 = nullptr;
    ListBox* Listbox1 = nullptr; // the adjustments of the 52 letters
    QLabel* Label2 = nullptr;
    ListBox* Listbox2 = nullptr; // the master folder and the drop target
    QLabel* Label3 = nullptr;
    QPushButton* PushButton1 = nullptr; // "Process"
    QPushButton* PushButton2 = nullptr; // "Test"
    QPushButton* PushButton3 = nullptr; // "Install"
    QLabel* Label4 = nullptr;
    QLineEdit* TextField1 = nullptr; // the base font's TFM name
    QGroupBox* GroupBox1 = nullptr;  // "Install as:"
    std::array<QRadioButton*, 4> RadioButton1 = {};
    QLabel* Label5 = nullptr;
    QLineEdit* TextField2 = nullptr; // the new font's name
    QLabel* Label6 = nullptr;
    QLineEdit* TextField3 = nullptr;    // the new package's name
    QPushButton* PushButton4 = nullptr; // "OK"
    QPushButton* PushButton5 = nullptr; // "Clear all adjustments"
    QLineEdit* TextField4 = nullptr;    // the spacing amount
    QGroupBox* GroupBox2 = nullptr;     // "Spacing method"
    std::array<QRadioButton*, 3> RadioButton2 = {};
    QPlainTextEdit* TextArea1 = nullptr; // status

    // The set-up, once: defaults, the "img" check (a failure closes the
    // window), the test sheet for TeX and the remembered master folder.
    void Event_Activate();
    // Remembers the master folder in the preference "masterMA".
    void Event_Close();
    void Listbox2_DropObject(const QStringList& items);
    void TextField1_TextChange();
    void RadioButton1_Action(int index);
    // "OK": takes the typed base font.
    void PushButton4_Action();
    // "Test": the test document of the last build, typeset and opened.
    void PushButton2_Action();
    // "Install": the TDS tree of the last build into a TeX tree.
    void PushButton3_Action();
    // "Process": the build, with the measurement and the pictures first while
    // the job lacks them.
    void PushButton1_Action();
    // "Process", a failure of its pictures' step told with glyphsFailure.
    void runProcess(const QString& glyphsFailure);
    // A double-click on a letter: the glyph adjustment editor on it.
    void Listbox1_DoubleClick();
    // "Show glyph with background": the metrics editor on the selected row.
    void showGlyphMetrics();

    // One build of the alphabet from the fields and the glyph list; true when
    // it succeeded (Test and Install are then enabled). process() measures
    // while the job lacks its metrics.
    bool process();
    // A measuring build leaves the adjustments and the spacing out.
    // Ends the status with ---FAILED when the build failed.
    bool build(bool measuring);
    // The build itself; false when it stopped.
    bool runBuild(bool measuring);
    // "Test" and "Install" off until a build of the whole job has finished.
    void disarmTestAndInstall();
    // The build an editor asks for after writing the glyph list: while the
    // job lacks its metrics, "Process", which measures them and then builds
    // with the adjustments; otherwise one build.
    void buildAfterEdit();
    // Measures the letters of the last build and writes the master folder's
    // "metrics"; true on success.
    bool MakeMetrics();
    // Renders the 52 letter pictures into the master folder's "imgs"; true on
    // success.
    bool Makeglyphs();
    // The glyph adjustment editor on the row mrow, modal.
    void glyphwin();

    void initwin();
    // The glyph list's 52 letters with empty cells; xx zeroed.
    void ClearListbox1();
    // The window emptied for a new job.
    void Clearall();
    // Loads masterfolder into the window.
    void processmaster();
    // Restores the fields from the settings lines in Module1::lines.
    void SetFields();
    // Looks ttfmn up and takes it as the base font.
    void Resettfm();
    // Family and vendor of the base TFM and the proposed names.
    void fromTFMname();
    // Enables (on = 1) or disables the spacing controls.
    void spacingenable(int on);
    // The selected kind, 0 to 3 (0 when none is).
    int kind() const;

private:
    void CreateControls();
    void Listbox1_Open();
    void Listbox2_Open();
    // Whether the "img" check passed and the test sheet is in place.
    bool checkSupportFiles();
    // Forgets the master folder after a refused drop or a failed load.
    void dropMasterFolder();
    void readAdjustments();
};

// The open math alphabet window, or a new one, shown; nullptr when a new one
// failed its set-up (it has shown why and is gone).
class MathAlphabetWin* MathAlphabetWin();
