#pragma once
// "Install" of the OpenType installer without a window: what the otfinst
// scripts left in TEXMFVAR (named after the window's vendor) and the family's
// fd/sty folder below TEXMFHOME are gathered into a TDS tree in a new work
// folder in the Documents folder, zipped there and unpacked into TEXMFHOME
// (method 0) or, with administrator rights and mktexlsr, into TEXMFLOCAL.
// Older copies of the package and .fd files of the family are reported on the
// way. Every removal acts only on paths checked to lie in TEXMFVAR or in the
// fd/sty folder; the personal fd/sty folder is emptied only after its files
// reached the local tree.
#include "installers/opentype/runfolders.h"
#include "platform/workfolder.h"

#include <QString>
#include <functional>

namespace Otfinst {

class OtfinstInstall {
public:
    struct Input {
        QString shortname;                 // names the package, the zip and the map in the TDS tree
        QString vendor;                    // the Vendor field, trimmed; "" takes the scripts' own
        QString fdField;                   // the fd/sty folder field as typed
        QString berry;                     // the Berry name field, trimmed
        Platform::WorkFolder scriptFolder; // where the job log is reopened
        Platform::WorkFolder documents;    // where the work folder is made
        int method = 0;                    // preference "method": 0 TEXMFHOME, else TEXMFLOCAL
    };
    struct Hooks {
        // Replaces the status line's text.
        std::function<void(const QString& text)> status;
    };

    OtfinstInstall(Input input, Hooks hooks);

    // True when the family's TDS is installed, so that "updmap" may run.
    bool run();
    // The vendor the installed folders are named after.
    const QString& vendor() const { return m_vendor; }
    // The work folder with the TDS tree and the zip.
    const Platform::WorkFolder& workFolder() const { return m_work; }

private:
    bool settleVendor();
    bool renameRunFolders(const QString& runVendor);
    void checkStyFiles();
    void checkFdFiles();
    // The work folder made, with the family's fd/sty folder and font folders.
    bool buildTree();
    bool copyFontFolders();
    // The encodings and the map added to the tree in work, which is checked.
    bool finishTree(const QString& work);
    bool copyEncodings(const QString& work);
    bool copyMap(const QString& work);
    bool pack(const QString& work);
    bool transfer();
    // The zip's name in the work folder.
    QString archiveName() const;
    void emptyPersonalFdFolder();

    Input m_in;
    Hooks m_hooks;
    QString m_vendor;
    FdStyFolder m_fd;
    QString m_fdFolder; // TEXMFHOME + the fd/sty folder
    QString m_fonts;    // TEXMFVAR + "/fonts"
    Platform::WorkFolder m_work;
};

} // namespace Otfinst
