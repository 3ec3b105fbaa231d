#pragma once
// The TFM examiner "Examine TFM": a catalogue of the TFM names of the trees,
// narrowed by a filter into the pop-up menu; a chosen name is resolved to its
// base fonts with their PostScript names and font files from the active
// pdftex.map, and its property list and font table can be shown.
#include "viewers/tfmcatalogue.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class ListBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;

// No Q_OBJECT: the accessor function shares the class's name.
class TFMWindow : public QDialog {
public:
    TFMWindow();
    ~TFMWindow() override;

    std::unique_ptr<TfmCatalogue> tfmdb; // the catalogue "tfmfiles"
    QString tmpf;                        // the work folder; "" once removed
    std::array<QString, 4> trees;        // distribution, local, personal, variable
    std::array<bool, 4> treeexists{};
    QList<bool> vflist; // per row of PopupMenu1: a virtual font
    QStringList tfmbase;
    QStringList vfbase;
    bool nomapflag = false;

    QLabel* Label1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TextField1 = nullptr;    // the filter
    QPushButton* PushButton2 = nullptr; // "Refresh"
    QCheckBox* CheckBox1 = nullptr;     // "Virtual font"
    QPushButton* PushButton3 = nullptr; // "Show the PL" / "Show the VPL"
    QLabel* Label3 = nullptr;
    ListBox* Listbox1 = nullptr;        // the real font listing
    QPushButton* PushButton1 = nullptr; // "Show font table"

    void Event_Open();
    void Event_Close();
    void PopupMenu1_Change();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    // Fills the pop-up menu from the catalogue through the filter and
    // resolves its first row.
    void Refreshlist();
    // Writes the font table document of the chosen name and typesets it.
    void PrepareTest();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void buildCatalogue();
    void showResolution(const QStringList& baseFonts);

    QStringListModel* m_names = nullptr; // the rows of PopupMenu1
};

// The open TFM examiner, or a new one (its catalogue built).
TFMWindow* TFMWindow();
