#pragma once
// "Add individual fonts": the afm2tfm installer. The user drops one folder of
// AFM files (with or without their PFB or PFA files) whose Berry names share
// one prefix, checks the supplier and family proposed, may give afm2tfm
// options, a design size and RAW per font, chooses the encoding and the
// destination, then "Prepare" and "Install". One folder per window: another
// family needs a fresh window. Shown without blocking; at most one.
#include "installers/afm2tfm/fontfolder.h"
#include "platform/workfolder.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <array>

class ListBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// No Q_OBJECT: the accessor function shares the class's name.
class afm2tfmWin : public QDialog {
public:
    afm2tfmWin();

    // The columns of the list.
    enum Column { FileName, Options, DesignSize, Raw };

    int mrow = 0;              // the row of the last cell click
    Platform::WorkFolder docf; // Documents, where the log is opened and the work folder made
    bool activated = false;    // the first activation has run
    QString fontfolder;        // the folder the intake took; "" for none
    Afm2tfm::FontFolder fonts; // its font files (fontfilename, afmlist, ...)
    QString tmpfname;          // the name of the last work folder
    Platform::WorkFolder work; // the work folder of the last "Prepare"
    QString prefix;            // the Berry family prefix, lower case
    QStringList fontfamily;    // per AFM: its family name without blanks
    QStringList fontfamilies;  // the distinct family names, in order
    QList<bool> instpfb;       // per AFM: its PFB is installed already
    QStringList maplines;      // the map lines of the last "Prepare"

    QLabel* StaticText1 = nullptr;
    ListBox* Listbox1 = nullptr; // "Filename", "Options", "DESIGNSIZE (pt)", "RAW"
    QLineEdit* TextField4 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLineEdit* TextField1 = nullptr;    // supplier
    QLineEdit* TextField2 = nullptr;    // font family name
    QPushButton* PushButton2 = nullptr; // "Prepare"
    QPushButton* PushButton3 = nullptr; // "Install"
    QLabel* StaticText10 = nullptr;     // the log's place
    QLabel* StaticText11 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    std::array<QRadioButton*, 2> RadioButton2{}; // "Default encoding", "LY1"
    QGroupBox* GroupBox3 = nullptr;
    std::array<QRadioButton*, 3> RadioButton3{}; // "System", "Personal", "texlive"

    void Listbox1_DropObject(const QStringList& items);
    void Listbox1_CellClick(int row);
    // Tag 1 "Font info", 2 "Font features": otfinfo on the row last clicked.
    bool Listbox1_ContextualMenuAction(int tag);
    void PushButton2_Action();
    void PushButton3_Action();
    void Event_Activate();
    bool ImportPieces();
    void Checkfields();
    void prepare();
    void install();

private:
    void CreateControls();
    void Listbox1_Open();
    // Forgets the folder, empties the list and takes back the steps.
    void reset();
    // Empties the list and takes back the steps; the folder stays taken.
    void putAway();
    // Steps of the intake after the folder was taken; false when it refused.
    bool listFonts();
    bool pairFonts();
    void chooseFamily();
    // Asks for another family name while the map name is taken; Cancel ends it.
    void checkMapName();
    void checkFdFiles();
    bool ly1() const;
};

// The open afm2tfm installer window, or a new one, shown.
class afm2tfmWin* afm2tfmWin();
