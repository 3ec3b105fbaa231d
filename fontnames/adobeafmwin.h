#pragma once
// "Adobe AFM Downloads": the Adobe fonts of the font database with their
// Berry, PostScript and AFM file names; a double-click fetches the row's AFM
// file from the web folder in the address field into the home folder. The
// window keeps drawing and taking input during a fetch; one fetch at a time.
// Closing it stores the address as the preference "AdobeAFMLink".
#include <QDialog>
#include <memory>

class HttpDownload;
class ListBox;
class QLabel;
class QLineEdit;

// No Q_OBJECT: the accessor function shares the class's name.
class AdobeAFMWin : public QDialog {
public:
    AdobeAFMWin();
    ~AdobeAFMWin() override;

    bool activated = false;
    int mrow = 0; // the row of the last click on a cell

    ListBox* Listbox1 = nullptr;     // "Berry", "PSName", "AFM"; the font ID as row tag
    QLabel* StaticText1 = nullptr;   // instruction
    QLabel* StaticText2 = nullptr;   // "from site:"
    QLineEdit* TextField1 = nullptr; // the web folder of the AFM files

    void Listbox1_CellClick(int row, int column);
    // Fetches the AFM file of row mrow.
    void Listbox1_DoubleClick();
    void Event_Activate();
    void Event_Close();
    // Fills the address field and the list.
    void load();

    // A fetch is running.
    bool downloading() const { return m_download != nullptr; }

private:
    void CreateControls();
    void downloadEnded(bool ok, const QString& target);

    std::unique_ptr<HttpDownload> m_download;
};

// The open download window, or a new one.
AdobeAFMWin* AdobeAFMWin();
