#pragma once
// "oftinst Window": installs a family of PostScript-flavoured OpenType fonts
// through edited copies of the otfinst script. A font folder dropped on its
// list is read here: its fonts, their names and flavour, the template's
// tables, leftovers of earlier runs and an existing vendor map.
#include "installers/opentype/otfinsttemplate.h"
#include "platform/workfolder.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class ListBox;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// No Q_OBJECT: the accessor function shares the class's name.
class otfinstWindow : public QDialog {
public:
    otfinstWindow();

    QString fontfolder;                  // the last accepted drop; "" when refused
    bool activated = false;              // set at the first activation
    QStringList fontfilename;            // the .otf names of the folder, one row each
    QString vendor;                      // from the first font's vendor URL
    QString vendorId;                    // the first font's Vendor ID
    QString shortname;                   // shortform of fontfamily
    QString fontfamily;                  // the family otfinfo reports
    QString origpy;                      // "otfinst.py" in the application folder
    QStringList pypieces;                // the template's nine pieces
    QList<Otfinst::TableRow> berrytable; // family to Berry code, from the template
    QList<Otfinst::TableRow> scaletable; // family to scale factor
    bool isPS = false;                   // the first font has a CFF table
    QStringList breakpts;                // the template's marker lines
    Platform::WorkFolder srcfolder;      // the script folder "Prepare" made last
    QString fdFolder;                    // the fd/sty folder the scripts write; "" before
    QStringList writtenFolders;          // every folder the scripts write; none before
    int encbnd = 0;                      // the number of the last script
    int mrow = 0;                        // the row clicked last
    bool installed = false;
    QString installVendor; // the vendor of the last "Install" that succeeded here; "" before

    QLabel* StaticText1 = nullptr;         // help text
    ListBox* Listbox1 = nullptr;           // the fonts; the drop target
    QPushButton* PushButton1 = nullptr;    // "Run otfinst"
    QPushButton* PushButton2 = nullptr;    // "Install"
    QPushButton* PushButton3 = nullptr;    // "updmap"
    QLabel* StaticText2 = nullptr;         // "Encoding(s):"
    std::array<QCheckBox*, 3> CheckBox1{}; // "OT1", "T1+TS1", "LY1"
    QLabel* StaticText3 = nullptr;         // "Scale factor:"
    QLineEdit* TextField1 = nullptr;       // the scale factor
    QLabel* StaticText4 = nullptr;         // "Typeface family name:"
    QLineEdit* TextField2 = nullptr;       // the family name
    QLabel* StaticText5 = nullptr;         // "Berry name:"
    QLineEdit* TextField3 = nullptr;       // the Berry name
    QLabel* StaticText6 = nullptr;         // the fd/sty folder's label
    QLineEdit* TextField4 = nullptr;       // the fd/sty folder below TEXMFHOME
    QLabel* StaticText7 = nullptr;         // "Vendor:"
    QLineEdit* TextField5 = nullptr;       // the vendor
    QLabel* StaticText8 = nullptr;         // "Log: "
    QPushButton* PushButton4 = nullptr;    // "Prepare"
    QCheckBox* CheckBox2 = nullptr;        // "PostScript flavored", shows isPS
    QLabel* StaticText9 = nullptr;         // the status line
    QLabel* StaticText10 = nullptr;        // where the log is
    QPushButton* PushButton6 = nullptr;    // "Test"

    void Listbox1_DropObject(const QStringList& paths);
    // "Prepare": checks the entries and writes one script per encoding.
    void PushButton4_Action();
    // "Run otfinst": runs each script in a terminal, then checks its output.
    void PushButton1_Action();
    // "Install": gathers the scripts' output into a TDS tree and installs it.
    void PushButton2_Action();
    // "updmap": enables the family's map, then reports.
    void PushButton3_Action();
    // "Test": typesets the sample sheet of the family.
    void PushButton6_Action();
    void Listbox1_CellClick(int row);
    void Listbox1_ConstructContextualMenu(QMenu* menu);
    bool Listbox1_ContextualMenuAction(QAction* item);
    void Event_Open();
    void Event_Activate();
    void Event_Close();

    // Whether the folder holds an .otf file at any depth; says so when not.
    bool ImportPieces();
    // Reads the template into pypieces and the tables; false (after the
    // message, with the window closing) when its markers are not unique.
    bool parsepy();

private:
    void CreateControls();
    // A drop starts a new job: the last job's steps would act on the new folder.
    void disarmSteps();
    // The steps that act on the scripts or on the fd/sty folder they write
    // wait for a new "Prepare"; fdFieldChanged does so once a "Prepare" has
    // succeeded, as the scripts keep the folder they were prepared with.
    void waitForPrepare();
    void fdFieldChanged();
    // Back to a fresh window after a refused drop: no job, only the drop target.
    void startOver();
    // Steps of the drop; each false when the drop ends there.
    void listFonts();
    bool removeLeftovers();
    void readFontNames();
    void proposeBerryAndScale();
    // Reads whether the first font is PostScript flavored; refuses the drop,
    // saying why, when it is not.
    bool readFlavour();
    void checkVendorMap();
    // Steps of "Prepare"; each false when it ends there.
    bool checkNames(const QString& berry);
    // The fd/sty folder the field names, checked to be a folder of the
    // family's own inside TEXMFHOME (Otfinst::checkFdFolder); "" when
    // "Prepare" ends there.
    QString fdFolderOfField();
    // Makes that folder, or empties it after a yes; false when "Prepare" ends
    // there.
    bool prepareFdFolder(const QString& folder);
    // "Prepare" and "Run otfinst"; false when the step stopped, after saying why.
    bool prepare();
    // Makes the script folder; an empty path when "Prepare" ends there.
    Platform::WorkFolder makeScriptFolder(const QString& berry);
    // Writes the scripts into the script folder; "Prepare" leaves no folder
    // behind when it stops.
    bool makeScripts(const Platform::WorkFolder& folder, const QStringList& encodings,
                     const Otfinst::CopyValues& values);
    bool runScripts();
    // The last lines of script number k's errors, for the message of its
    // failure; "" when there are none, or the script folder is no longer the
    // one "Prepare" made.
    QString scriptEnd(int k) const;
    // Moves the job's log into folder and goes on writing it there; a log
    // that was refused (none is open) is made anew there.
    void moveLogTo(const Platform::WorkFolder& folder);
    // Shows place as where the job's log is, or, when no log is open (it was
    // refused), that the job runs without one.
    void showLogPlace(const QString& place);
    QString scaleText();
    // The vendor folder the scripts write to: the Vendor field's, else the
    // one they take from the fonts.
    QString runVendor() const;
    // Steps of "Install" and "updmap".
    void install();
    void postflight();
};

// The open installer window, or a new one.
otfinstWindow* otfinstWindow();
