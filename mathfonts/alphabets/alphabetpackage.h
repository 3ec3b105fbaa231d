#pragma once
// The end of a math alphabet build: the package with its "scaled" option,
// the font definition file patched to honour it, the TDS tree of the new
// font's files in the work folder, and newesttmp.txt, which names the newest
// work folder for the metrics editor.
#include "platform/workfolder.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace Alphabets {

// The package name with "-", "_" and "=" dropped and each digit written as
// its English word: the letters that name the fd file's scale macro.
QString scaleStem(const QString& styName);

// The nine lines of styName + ".sty", dated date, declaring the kind's
// alphabet command from fontName.
QByteArray packageText(const QString& styName, const QString& fontName, int kind,
                       const QDate& date);

// The font definition file that fontinst makes for fontName: "u" + the name
// in lower case + ".fd".
QString fdFileName(const QString& fontName);

// The fd text with the scale block put before its one \DeclareFontFamily and
// the scale macro before each font named after a ">"; families counts the
// \DeclareFontFamily found (letter case ignored), and the text is patched
// only when it is 1.
struct PatchedFd {
    int families = 0;
    QByteArray text;
};
PatchedFd patchFd(const QByteArray& fd, const QString& styName);

// Writes documents/newesttmp.txt: the work folder's name and a line feed.
// "" on success, else the reason.
QString writeNewestWorkFolder(const Platform::WorkFolder& documents,
                              const Platform::WorkFolder& workFolder);

struct PackageJob {
    Platform::WorkFolder workFolder;
    QString styName;
    QString fontName;
    int kind = 0;
    QDate date;
    QString vendor; // the folders of the base TFM, named again in the TDS tree
    QString family;
};

// The package file, the fd patch and the TDS tree "TDS/fonts/tfm", "vf" and
// "TDS/tex/latex" + "/" + vendor + "/" + family, holding the new font's TFM
// and VF, the package and the fd file. "" on success, else the message.
QString makePackage(const PackageJob& job);

} // namespace Alphabets
