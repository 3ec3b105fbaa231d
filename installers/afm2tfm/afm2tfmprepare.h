#pragma once
// "Prepare" of the afm2tfm installer: a new work folder with a TDS tree for
// the family, the font programs in it (PFA files made PFB), one afm2tfm run
// per AFM with the options, design size and RAW choice of its row, each
// virtual property list turned into the TFM file that is installed, and the
// family's map and fd files. Messages go to the user as they arise. The work
// folder is made only in a Documents that no other user may write to, and
// nothing is copied, run or written there once it is no longer that folder.
#include "installers/afm2tfm/afm2tfmfont.h"
#include "installers/afm2tfm/fontfolder.h"
#include "platform/workfolder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Afm2tfmPrepare {
public:
    struct Input {
        Platform::WorkFolder documents; // where the work folder is made
        Afm2tfm::FontFolder fonts;      // the accepted files
        QList<bool> instpfb;            // per AFM: its PFB is installed already
        QList<Afm2tfm::FontRow> rows;   // per AFM, index for index
        QStringList designSizes;        // per AFM: the "DESIGNSIZE (pt)" cell
        QString supplier;               // as typed
        QString family;                 // as typed
        QString prefix;                 // the Berry family prefix
        Afm2tfm::Encoding encoding = Afm2tfm::Encoding::Default;
    };
    struct Result {
        bool complete = false;     // every step ran: "Install" may follow
        Platform::WorkFolder work; // the work folder; its path "" when none was made
        QStringList maplines;      // one per converted font
    };

    explicit Afm2tfmPrepare(Input input);
    Result run();

private:
    // The names (the AFM names as TeX file names) and design sizes can be
    // used; the user is told otherwise.
    bool checkInput();
    bool makeTree();
    bool copyFonts();
    // The font file of that index in the folder goes into the tree: its AFM
    // is listed and its PFB is not installed already.
    bool copiesFont(int file) const;
    bool convert(int font);
    // Runs the TeX program in the work folder, checked right before: whether
    // it succeeded (a failure is shown), or nothing when the folder is no
    // longer the one made (the user is told so).
    std::optional<bool> runTool(const QString& program, const QStringList& arguments) const;
    // The raw font's design size patched and its TFM rebuilt; false only
    // when the work folder is no longer the one made (the user is told so).
    bool patchRawFont(const QString& raw, const QString& size);
    // The virtual property list made the TFM file that is installed; false
    // as for patchRawFont (other failures are shown and the run goes on).
    bool makeMetric(const QString& metric);
    bool writeFamilyFiles();

    Input m_in;
    Result m_result;
    QString m_family;    // "/supplier/family", trimmed
    QStringList m_sizes; // normalised, per AFM
};
