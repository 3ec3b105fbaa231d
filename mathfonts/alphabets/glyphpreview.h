#pragma once
// The preview of the glyph metrics window: one letter of the newest build of
// a math alphabet, enlarged 20 times over a grid, once under a hat accent and
// once with a hairline subscript, with a red line through the point right
// after it. It is typeset in the work folder that "newesttmp.txt" in the
// Documents folder names, and made into "tmp.png" there.
#include "platform/workfolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Alphabets {

// The letter of row in the alphabet's math command: "\mathcal{B}" for row 1
// of kind 0.
QString previewFormula(int kind, int row);

// "tmp.tex": seventeen lines that load the package styName and draw the
// letter of row in the alphabet of kind.
QByteArray previewDocument(const QString& styName, int kind, int row);

// One program of the preview run, run in the work folder.
struct ToolCall {
    QString program;
    QStringList arguments;
};

// latex, dvips, ps2eps, then the script eps2png of appFolder (never one on
// PATH), in the order they run.
QList<ToolCall> previewCommands(const QString& appFolder);

// The work folder that documents/newesttmp.txt names, held as it is now; no
// path after showing why there is none. Only a "tmp" + seven digits folder
// directly in documents is taken, and newesttmp.txt is read only while
// documents is still the folder the gateway checked, and never through a
// link.
Platform::WorkFolder newestWorkFolder(const Platform::WorkFolder& documents);

struct PreviewRequest {
    Platform::WorkFolder documents; // holds "newesttmp.txt" and the work folders
    QString appFolder;              // holds eps2png
    QString styName;                // the new package's name, as the window has it now
    int kind = 0;                   // the "Install as:" index
    int row = 0;                    // the math alphabet row of the letter
};

// Writes "tmp.tex" into the newest work folder and runs the programs there,
// each only after the one before succeeded. The path of the "tmp.png" made,
// or "" after showing why there is none.
QString makeGlyphPreview(const PreviewRequest& request);

} // namespace Alphabets
