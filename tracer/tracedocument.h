#pragma once
// The test documents of a trace: pass 0 carries the font commands alone,
// passes 1 to 3 force the encodings OT1, T1 and LY1, pass 4 typesets one math
// object. Each asks LaTeX for its font defaults through \message lines and
// loads tracefnt, so that the log names what was loaded.
#include <QString>
#include <QStringList>

struct TraceOptions {
    QString fontCommands;   // the typed lines, separated by line feeds
    int family = 0;         // the main family: 0 roman, 1 sans serif, 2 typewriter
    bool allShapes = false; // also ask for the series and shape defaults
    int mathRow = 0;        // row of the math alphabet menu: 0 none, 1 custom
    QString mathAlphabet;   // the menu's text of that row ("\mathcal")
    QString custom;         // the custom math object (row 1)
};

namespace TraceDocument {

inline constexpr int kMathPass = 4;
inline constexpr int kCustomRow = 1;

// The last pass of a trace: 4 with a math object to trace, else 3.
int lastPass(const TraceOptions& options);
// The name the math object is reported under: "Custom" for the custom row.
QString mathObjectName(const TraceOptions& options);

// The encoding that passes 1 to 3 force ("OT1", "T1", "LY1"); "" for 0 and 4.
QString forcedEncoding(int pass);
// The \usepackage[...]{fontenc} line of a pass; "" for passes 0 and 4.
QString encodingLine(int pass);
// Whether a pass is skipped because it forces the encoding that pass 0 found.
bool skipped(int pass, const QString& mainEncoding);

// The document of a pass, line-feed ended lines. A skipped pass gets only its
// first three parts (class, tracefnt, font commands).
QString text(const TraceOptions& options, int pass, const QString& mainEncoding);

// "min" + pass + extension (".tex", ".log").
QString fileName(int pass, const QString& extension);
// The pdflatex arguments of a pass: TeX's default interaction for passes 0 to
// 3, so that a run stops at its first error; nonstop mode for the math pass.
QStringList pdflatexArguments(int pass);

} // namespace TraceDocument
