#pragma once
// "Make" in the fontinst installer: fontinst's property lists turned into TFM
// and VF files, its map file named after the family, the family's package,
// the scale option patched into the .fd files, and the TDS tree built in the
// work folder below <foundry>/<family>. The first failure is shown and ends
// the step; the files of the work folder stay, copied into the tree, so that
// a second Make rebuilds the same tree.
#include "installers/fontinst/fontinstfiles.h"
#include "platform/workfolder.h"

#include <QString>
#include <functional>

class MakeStep {
public:
    struct Input {
        // Process's work folder: nothing is run, read or built there once it
        // is no longer the folder made (the user is told so).
        Platform::WorkFolder workFolder;
        QString foundryField; // the three name fields as typed
        QString familyField;
        QString prefixField;
        QString familyFull; // the family name of the first AFM file
        int hasexpert = 0;
    };
    struct Hooks {
        // Appends to the status line.
        std::function<void(const QString& text)> appendStatus;
        // Enables "Install": the package and the .fd files are done.
        std::function<void()> enableInstall;
    };

    MakeStep(Input input, const FontinstFiles& files, Hooks hooks);

    // True when the tree was built.
    bool run();

    // The values the window keeps for Install and Test, set once checked.
    const QString& family() const { return m_family; }
    const QString& prefix() const { return m_prefix; }

private:
    bool checkNames();
    bool runPltotf();
    bool runVptovf();
    // A tree without a TFM file would install nothing TeX can use.
    bool checkMetrics();
    bool writeMapAndPackage();
    // Each map line names its font as the check of Process read the font's
    // AFM file (Module1::afmFontNames): TeX, which fontinst runs in, also
    // reads "^^" codes and a key in braces, so a line the check passed as
    // another key can still give fontinst a name. False after showing it.
    // folder is the work folder's checked path.
    bool checkMapNames(const QString& folder, const QStringList& mapLines);
    bool patchFdFiles();
    bool buildTree();
    bool convertPfa();
    bool copyIntoTree();
    // Runs the TeX program in the work folder, checked right before; false
    // after telling the user why it did not run or failed.
    bool runTool(const QString& program, const QStringList& arguments) const;
    // Copies a file of the work folder (its checked path work) to the tree
    // folder, replacing a copy.
    bool copyTo(const QString& work, const QString& name, const QString& folder);

    Input m_input;
    const FontinstFiles& m_files;
    Hooks m_hooks;
    QString m_foundry;
    QString m_family;
    QString m_prefix;
    QString m_familyVersion; // familyFull as the package's version line holds it
};
