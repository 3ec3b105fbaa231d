#pragma once
// Reading the log of one trace pass into report rows: the default fonts and
// encoding that the font commands set up, whether the font exists in the
// forced encoding, the font files the glyphs come from, and what went wrong
// when a run failed, with the problem files the user can search for.
// Comparisons and searches ignore case.
#include <QString>
#include <QStringList>

#include <functional>

// The defaults a log reports through the documents' \message lines.
struct FontDefaults {
    QString rm, sf, tt, enc;               // \rmdefault, \sfdefault, \ttdefault, \encodingdefault
    QString series, bf, it, sc, sl, shape; // \seriesdefault ... \shapedefault
};

// What one trace collects over its passes.
struct TraceState {
    QStringList reportrows;
    QStringList problemfiles;  // each once, in the order found
    bool showsearch = false;   // offer the search for problem files
    bool stoptrace = false;    // pass 0 found no default encoding: stop
    bool stopped = false;      // the user stopped a pass's run: no report
    QString mainenc;           // the default encoding of pass 0
    QString mainRmDefault;     // the roman family and encoding of pass 0,
    QString mainEncDefault;    // for the sample
    FontDefaults lastDefaults; // those of the last pass analysed
};

// What one pass reads and finds.
struct PassState {
    int pass = 0;
    QString logtext;
    int runcode = 0; // exit code of the pass's pdflatex run
    QStringList fdnames;
    QString fdfile;
    QStringList glyphfiles;
    QString errortext;
    bool fatal = false;
    QString fatalmsg;
    QString problemfile;
    QString missingEncodingFile; // fontenc found no such file ("ly1enc.def")
    FontDefaults defaults;
};

namespace TraceAnalysis {

// Whether TeX finds a file (the kpsewhich question for a .fd file).
using FileLookup = std::function<bool(const QString& fileName)>;

// Analyses the log of a pass (0 to 4) and appends its rows; allShapes adds the
// series and shape rows to pass 0. For pass 4 the math object analysis has
// run before.
void analysePass(PassState& pass, TraceState& trace, bool allShapes, const FileLookup& texFinds);

// Reads the font files (after "stack positions", between "<" and ">") into
// glyphfiles, or a pdfTeX error there into errortext.
void statisticsScan(PassState& pass);

// Adds a problem file name unless it is empty or known already.
void addProblemFile(TraceState& trace, const QString& name);

} // namespace TraceAnalysis
