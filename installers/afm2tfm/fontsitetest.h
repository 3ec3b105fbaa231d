#pragma once
// The FontSite test document "test.tex": a font table of the family's upright
// medium font and, for a text family, samples in upright and italic; for a Pi
// (symbol) family, how to reach its symbols.
#include "installers/afm2tfm/fontsitecatalogue.h"
#include "platform/workfolder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace FontSite {

// A family whose properties text names "pifont" (any case) is a Pi family.
bool isPiFamily(const QString& properties);
// "[rm]" when the options of the first "\usepackage[" in the properties text
// include "rm" (any case), else "".
QString packageOption(const QString& properties);
// The name of the font-definition files the test reads: "u5" + code for a Pi
// family, "t15" + code for a text family, as the start of "*.fd".
QString fdPrefix(bool pi, const QString& berry);
// The first font-definition file of that prefix in folder, in name order
// (byte order, as ls sorts in the C locale); "" for none.
QString firstFdFile(const QString& folder, bool pi, const QString& berry);

struct TestDocument {
    bool pi = false;
    QString name;    // the family name shown (escaped here)
    QString berry;   // the two-character family code, a TeX name
    QString package; // the family's package (text kind), a TeX name
    QString option;  // packageOption (text kind)
    QString tfm;     // the font whose table is shown
};
QString testDocumentText(const TestDocument& document);

// What the test document of an installation is made from.
struct TestInput {
    Platform::WorkFolder work; // the installation's work folder
    QString shortName;         // the installed short name: the family folder and map
    QString name;              // the family name shown (the CD folder name)
    Family family;             // the catalogue entry
};
// The test document from the family's font-definition files in the work
// folder, read only while it is still the folder made; nullopt, after
// telling the user why, when there is none (the catalogue's package or
// family code is no TeX name, among others).
std::optional<TestDocument> testDocument(const TestInput& input);
// Writes document as "test.tex" into work through its handle
// (Platform::writeJobFile): only while work is still the folder made, never
// through a link at the name; false, after telling the user why, when it
// could not.
bool writeTest(const Platform::WorkFolder& work, const TestDocument& document);
// The test document of the installation written into its work folder: both
// of the above.
bool prepareTest(const TestInput& input);

// The runs that typeset "test.tex" in the work folder into "test.pdf":
// latex, dvips with the family's map added, ps2pdf.
struct ToolRun {
    QString program;
    QStringList arguments;
};
QList<ToolRun> typesetRuns(const QString& shortName);
// Runs them in work, each only after the one before succeeded (a failure is
// shown), and opens the PDF; false when a run failed or the map's name is not
// plain (refused with the map check's message).
bool showTest(const QString& work, const QString& shortName);

} // namespace FontSite
