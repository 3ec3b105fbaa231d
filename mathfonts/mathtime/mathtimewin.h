#pragma once
// The window "Mathtime fontinst": the workplace of one MathTime job. The
// user drops a master folder on the text font list, names a text family by
// its Berry name and builds virtual math fonts in which the math letters come
// from that family. This part holds the window's state and controls, its
// opening checks, the master folder's drop and loading, the resets and the
// text font lookup.
#include "mathfonts/masterfolder.h"
#include "mathfonts/mathtime/glyphrows.h"
#include "mathfonts/mathtime/substitutions.h"
#include "platform/workfolder.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class ListBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRegularExpression;

// No Q_OBJECT: the accessor function shares the class's name.
class MathtimeWin : public QDialog {
public:
    MathtimeWin();
    ~MathtimeWin() override;

    using GlyphColumn = std::array<int, MathTime::kGlyphRows>;

    bool activated = false;
    QString masterfolder;           // the loaded master folder; "" for none
    MathFonts::MasterFolder master; // its entries, as the last load found them
    Platform::WorkFolder tmpfolder; // the work folder of the last build; no path for none
    QString titfm, btfm;            // italic and bold roman TFM names of the settings
    QString btfmf, titfmf;
    QString oldstyfile; // the installed mtpro2.sty
    QString trtfm;
    QString trtfmf;
    QString berryname;
    int dirty = 0;                // 1: the glyph list changed since the last good build
    GlyphColumn gw{}, leftside{}; // measured text glyphs
    GlyphColumn mt2gw{}, mt2leftside{}, mt2sub{}, mt2ic{}; // the mtpro2 glyphs
    GlyphColumn subpos{}, ic{};
    bool needglyphs = false;
    bool needMetrics = false;
    bool ready = false;    // a master folder or a new text font list is in place
    bool imitated = false; // the glyph list holds the mtpro2 imitation
    QString mtpimgs;       // "img" in the application folder

    int mrow = -1, mcol = -1; // the glyph list's cell last clicked; -1 before any
    // The master folder's substitutes as Readsubs read them last.
    MathTime::Substitutions substitutions;

    QLabel* Label1 = nullptr;
    ListBox* Listbox1 = nullptr; // the glyph adjustments
    QLabel* Label2 = nullptr;
    ListBox* Listbox2 = nullptr; // the text font list and the drop target
    QLabel* Label3 = nullptr;
    QPushButton* PushButton1 = nullptr;       // "Process"
    std::array<QCheckBox*, 2> CheckBox1 = {}; // keep mtpro2's italic v, w
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* TextField4 = nullptr;    // scale factor
    QPushButton* PushButton3 = nullptr; // "Test"
    QPushButton* PushButton4 = nullptr; // "OK"
    QLineEdit* TextField2 = nullptr;    // the master folder's path
    QLineEdit* TextField1 = nullptr;    // the Berry name
    QLineEdit* TextField3 = nullptr;    // additional spacing, left
    QPushButton* PushButton5 = nullptr; // "Show mt2"
    QPushButton* PushButton6 = nullptr; // "Table"
    QPushButton* PushButton7 = nullptr; // "Install"
    QPushButton* PushButton8 = nullptr; // "Imitate mtpro2 spacing"
    QLineEdit* TextField5 = nullptr;    // additional spacing, right
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QCheckBox* CheckBox2 = nullptr;      // keep mtpro2's numerals
    QPlainTextEdit* TextArea1 = nullptr; // status
    QPushButton* PushButton9 = nullptr;  // "Other substitutions"

    // Whether the opening checks passed; a window that failed them is closed.
    bool opened() const { return m_opened; }

    // The checks of the support files and of MathTime, the reference metrics
    // and the remembered master folder; false (after a message) when the
    // window cannot work.
    bool Event_Open();
    void Event_Activate();
    // Remembers the master folder in the preference "master".
    void Event_Close();
    void Listbox1_Open();
    void Listbox2_Open();
    void Listbox2_DropObject(const QStringList& items);
    void TextField1_TextChange();
    // "OK": the text font list made anew from the Berry name.
    void PushButton4_Action();
    // A changed text font list: the metrics and pictures are due again.
    void Listbox2_Change();
    // Either v/w box: measure and render again after a build.
    void CheckBox1_Action();
    void Listbox1_CellClick(int row, int column);
    // The user changed a cell of the glyph list.
    void Listbox1_CellTextChange();
    // On a glyph's name: a build when the list changed, the glyph pictures
    // when they are due, then the glyph adjustment editor.
    void Listbox1_DoubleClick();
    // The glyph adjustment editor on mrow; returns when it has closed.
    void glyphwin();

    void initwin();
    // The glyph list's 106 labelled rows with empty cells.
    void ClearListbox1();
    // The window without a loaded master folder.
    void Clearall();
    // Loads masterfolder into the window.
    void processmaster();
    // Restores the fields from the settings lines in Module1::lines.
    void SetFields();
    // Fills the text font list from the Berry name's font definition files.
    void gettfms();
    // Builds the fonts and the package in a new work folder (tmpfolder);
    // true when the build finished. process() measures while the job lacks
    // its metrics.
    bool process();
    // A measuring build leaves the adjustment files out.
    // Ends the status with ---FAILED when the build failed.
    bool build(bool measuring);
    // The build itself; false when it stopped.
    bool runBuild(bool measuring);
    // "Process": while metrics or glyph pictures are due, a measuring build
    // first, then the measurement and the pictures; then the build.
    void pressprocess();
    // The glyph pictures of the last build into the master folder's "imgs".
    bool Makeglyphs();
    // The text glyphs' metrics of the last build into "metrics"; the status
    // line says when it failed.
    bool MakeMetrics();
    // The master folder's "subs" into substitutions.
    void Readsubs();

    // "Imitate mtpro2 spacing".
    void PushButton8_Action();
    // "Other substitutions".
    void PushButton9_Action();
    // After a build: "Test", "Show mt2", "Table" and "Install".
    void PushButton3_Action();
    void PushButton5_Action();
    void PushButton6_Action();
    void PushButton7_Action();

private:
    void CreateControls();
    void connectGlyphList();
    void addTfmRow(const QString& name);
    // Forgets the master folder after a refused drop or a folder that
    // cannot be loaded.
    void dropMasterFolder();
    bool readReferenceMetrics();
    // latex on a document that inputs glyphDocument in the work folder, then
    // dvipng at dpi; false after a failure was shown.
    bool renderGlyphs(const QString& document, const QString& glyphDocument, int dpi);
    // Moves the work folder's pictures whose names match into folder.
    bool movePictures(const QRegularExpression& names, const QString& folder);
    // The files of work (the work folder, checked) whose names match.
    static QStringList picturesMade(const QString& work, const QRegularExpression& names);
    void applyAdjustments();
    // MakeMetrics' measurement; false after a failure was shown.
    bool measureGlyphs();

    bool m_opened = false;
};

// The open MathTime window, or a new one; nullptr when a new one failed its
// opening checks (it has shown why and is gone).
class MathtimeWin* MathtimeWin();
