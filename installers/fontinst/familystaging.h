#pragma once
// The first half of "Process" in the fontinst installer: Berry names for the
// dropped fonts and AFM files, missing metrics looked up in the TeX trees,
// metrics of no dropped font left out, each AFM file's FontName checked as
// fontinst will name its font by it in the map, the AFM headers checked to
// make one family with one prefix (a font with no metric at all is left out
// of the family and named; when no font has one, the staging stops), and only
// then a new work folder with the job log and lower-case Berry-named copies
// of the fonts and AFM files. Each stop is shown to the user where it
// happens; a refusal leaves no work folder.
#include "installers/fontinst/fontinstfiles.h"
#include "installers/fontinst/fontinstintake.h"
#include "platform/workfolder.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

class FamilyStaging {
public:
    explicit FamilyStaging(FontinstFiles& files) : m_files(files) {}

    // Runs the staging; false when it stopped with a message.
    bool run();

    // The work folder made (also when a later step failed); its path is ""
    // before, and after a refusal.
    const Platform::WorkFolder& workFolder() const { return m_workFolder; }
    // The names proposed from the first AFM file, once it passed its checks.
    const std::optional<FontinstIntake::Proposal>& names() const { return m_names; }
    // The family name of the first AFM file, blanks kept.
    const QString& familyFull() const { return m_familyFull; }
    // The Berry names of the fonts that have a metric, in list order: the
    // fonts of the family that fontinst builds.
    QStringList berryNamesBuilt() const;

private:
    bool makeWorkFolder();
    bool nameFonts();
    bool nameAfmFiles();
    QStringList completeMetrics();
    void dropUnmatchedAfm();
    void dropUnmatchedTfm();
    // Every AFM file's FontName can name its font in the map and is the one
    // its font declares; false after showing why one cannot.
    bool checkFontNames();
    // The family names and prefixes of the AFM files: one prefix, each with a
    // family name; fills names() from the first file. False after showing why not.
    bool readAfmHeaders();
    bool copyFonts();
    bool copyAfm();
    // The Berry name of a dropped name, through the name map; "" after
    // showing that the name is unknown.
    QString berryName(const QString& name);
    // Copies source into the work folder as name (replacing a copy made
    // before), only while it is the folder made; false after showing the
    // failure and revealing the folder.
    bool copyIn(const QString& source, const QString& name);

    FontinstFiles& m_files;
    Platform::WorkFolder m_workFolder;
    QHash<QString, QString> m_nameMap; // lower-case dropped name to Berry name
    QSet<qsizetype> m_leftOut;         // the indices of the fonts without a metric
    std::optional<FontinstIntake::Proposal> m_names;
    QString m_familyFull;
};
