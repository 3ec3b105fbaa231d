#pragma once
// File > "Install MinionPro": makes the MinionPro package from the user's own
// MinionPro OpenType fonts. They are converted to Type 1 with a dotless-j
// companion each, the encoding and metric archives that match them are
// fetched and unpacked into a TDS tree in a work folder, the tree is copied
// into the local tree (with administrator rights) or the personal one, and
// "MinionPro.map" is enabled. The run keeps a log of its own in the work
// folder; every failure stops it with a message, and nothing is enabled then.
#include "maps/updmapcommand.h"

#include <QFile>
#include <QString>
#include <QStringList>

class MinionProInstall {
public:
    explicit MinionProInstall(Module1::UpdmapHooks hooks);
    // Runs every step; false when the run stopped early (the user knows why).
    bool run();

    // The work folder of the run ("" until made).
    QString workFolder() const { return m_work; }

    // Fetches url into target (through a temporary file; replaced only by a
    // whole 2xx answer); "" on success, else why it failed.
    static QString download(const QUrl& url, const QString& target);
    // Fetches archive from base into folder and unpacks it there, unless a
    // member would land outside folder. Says what failed, "" for nothing.
    struct Fetch {
        QString downloadError;
        QString unpackProblem;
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
    bool makeWorkFolder();
    bool acceptInstalledFiles(); // step 2: what the TeX trees hold already
    bool chooseFolder();         // steps 3, 4
    bool copyFonts();            // step 5
    bool convertFonts();         // steps 6, 7
    void probeScriptL();         // step 8
    bool chooseEncoding();       // steps 9, 10
    bool fetchEncoding();        // steps 11, 12
    bool fetch(const QString& base, const QString& archive);
    bool moveType1Fonts(); // step 13
    bool fetchMetrics();   // step 14
    void removeArchives(); // step 15
    bool copyTree();       // step 16
    void enableMap();      // step 17
    // Writes a line to the run's log.
    void log(const QString& text);
    // Says text to the user and logs it; returns false.
    bool fail(const QString& text);

    Module1::UpdmapHooks m_hooks;
    QString m_work;
    QString m_tds;
    QFile m_log;
    QString m_fontFolder;
    QStringList m_fonts; // base names of the copied fonts
    bool m_scriptL = false;
    bool m_system = false; // installed into TEXMFLOCAL
    QString m_encoding;
    QStringList m_fetched; // archive names in the TDS folder
};

namespace Module1 {

// Runs a MinionPro installation to its end.
void InstallMinionPro(const UpdmapHooks& hooks);

} // namespace Module1
