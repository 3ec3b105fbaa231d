#pragma once
// File > "Install MinionPro": makes the MinionPro package from the user's own
// MinionPro OpenType fonts. They are converted to Type 1 with a dotless-j
// companion each, the encoding and metric archives that match them are
// fetched and unpacked into a TDS tree in a work folder, the tree is copied
// into the local tree (with administrator rights) or the personal one, and
// "MinionPro.map" is enabled. The run keeps a log of its own in the work
// folder; every failure stops it with a message, and nothing is enabled then.
// Each program and download of the run can be stopped from the busy window;
// a stopped run says so on the status line and takes back its work folder.
#include "maps/updmapcommand.h"
#include "platform/workfolder.h"
#include "tds/treeinstall.h"

#include <QFile>
#include <QString>
#include <QStringList>

class MinionProInstall {
public:
    explicit MinionProInstall(Module1::UpdmapHooks hooks);
    // Runs every step; false when the run stopped early (the user knows why).
    bool run();

    // The work folder of the run ("" until made).
    const Platform::WorkFolder& workFolder() const { return m_work; }

    // Fetches url into target (through a temporary file; replaced only by a
    // whole 2xx answer), offering to stop the wait; a stopped download leaves
    // the target as it was.
    struct Download {
        QString error; // why it failed, "" for a success or a stop
        bool stopped = false;
    };
    static Download download(const QUrl& url, const QString& target);
    // Fetches archive from base into folder and unpacks it there, unless a
    // member would land outside folder. Says what failed, "" for nothing.
    struct Fetch {
        QString downloadError;
        QString unpackProblem;
        bool stopped = false; // the user stopped the download
    };
    static Fetch fetchArchive(const QString& base, const QString& archive, const QString& folder);

    // Converts work/<name>.otf to the Type 1 font <name>.pfb and its
    // dotless-j companion, each checked by status and size. A font that has
    // a dotless j already gets no companion: note says so.
    struct Conversion {
        bool ok = false;
        QString note;    // for the log
        QString failure; // what to tell the user
    };
    static Conversion convert(const QString& work, const QString& name);

private:
    // The steps after the folder dialog.
    bool install();
    // Whether the user stopped the run: one of its programs, or a download,
    // which runs none.
    bool stopped() const;
    bool makeWorkFolder();
    // MinionPro files in the TeX trees already: the user says whether to go on.
    bool acceptInstalledFiles();
    // The folder of the user's fonts, the dialog starting where the regular
    // font was found. False when the user cancelled the dialog.
    bool chooseFolder();
    // After a cancelled dialog or a stop: the work folder is removed with the
    // log and all the run put in it, and the Documents folder when the run
    // made it and it stands empty.
    void discardWorkFolder();
    // The steps below take work, the work folder checked, or tds, its TDS
    // folder checked, after the last wait before them; the others check the
    // folder themselves.
    // The family's fonts copied into the work folder.
    bool copyFonts(const QString& work);
    // Each font made Type 1 with its dotless-j companion.
    bool convertFonts(const QString& work);
    // Whether the italic has a script l.
    void probeScriptL(const QString& work);
    // The TDS folders made, and the encoding archive chosen by the fonts'
    // version and the script l.
    bool chooseEncoding(const QString& work);
    // That archive fetched and unpacked into the TDS folder.
    bool fetchEncoding();
    bool fetch(const QString& base, const QString& archive);
    // The Type 1 fonts moved into the tree; the OpenType copies removed.
    bool moveType1Fonts();
    // The metric archives for as much of the family as the fonts hold.
    bool fetchMetrics();
    // The downloaded archives removed from the tree.
    void removeArchives(const QString& tds);
    // False, after telling the user, when a map of the tree names a font by a
    // PostScript name that dvips could not copy into its output as one name.
    bool checkMapLines(const QString& tds);
    // The tree copied into the local tree (with mktexlsr) or the personal one,
    // and "MinionPro.map" enabled through updmap; for the local tree in one
    // hand-over.
    bool installTree(const QString& tds);
    // The tree the package goes into (the local one when the preference
    // "useadmin" is 1, else the personal one), and the method that enables
    // its map there.
    static Tds::Tree targetTree();
    static int mapMethod();
    // Writes a line to the run's log.
    void log(const QString& text);
    // Says text to the user and logs it; returns false. After a stop, a
    // step's failure is the stop's doing: nothing is said.
    bool fail(const QString& text);

    Module1::UpdmapHooks m_hooks;
    Platform::WorkFolder m_work;
    QString m_madeDocuments; // the Documents folder when this run made it
    QFile m_log;
    QString m_fontFolder;
    QStringList m_fonts; // base names of the copied fonts
    bool m_scriptL = false;
    QString m_encoding;
    QStringList m_fetched; // archive names in the TDS folder
    bool m_downloadStopped = false;
};

namespace Module1 {

// Runs a MinionPro installation to its end.
void InstallMinionPro(const UpdmapHooks& hooks);

} // namespace Module1
