#pragma once
// The tree-moving button of the Install tab: the font material of the
// personal trees is gathered in a new work folder and copied into the
// permanent personal tree (personal move: from TEXMFVAR) or, with
// administrator rights, into TEXMFLOCAL (system move: from TEXMFVAR and
// TEXMFHOME), whose configuration then enables the moved maps. A source tree's
// "fonts" is emptied (its "pk" and, in the personal move, updmap's output
// kept) only after its material has reached the target. updmap's output waits
// in a private folder of its own; in the system move it stays there.
#include "platform/chain.h"
#include "platform/heldfolder.h"
#include "platform/workfolder.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class TreeMove {
public:
    struct Options {
        bool systemMove = false;          // else the personal move
        bool impermanentOnly = false;     // the system move takes TEXMFVAR alone
        bool impermanentSelected = false; // "texlive" is the install location
        Platform::WorkFolder documents;   // where the work folder is made
    };

    explicit TreeMove(Options options);

    // The variant in force: the system move when the user is an administrator
    // and preference "useadmin" is 1 (the rule of the button's caption).
    static bool systemVariant();

    // Moves; true when the main window is to be refreshed, false when the
    // move was refused or ended early.
    bool run();

private:
    // One source tree and what the move has done to it so far.
    struct Tree {
        QString name; // "TEXMFVAR", "TEXMFHOME"
        QString path;
        bool pkMoved = false;
        QStringList archives; // updmap output saved (names in m_kept) and removed
    };

    // Whether path is an existing folder, given absolute.
    static bool present(const QString& path);
    // Why the tree may not be emptied (the home folder or "/", the target in it
    // or it in the target, a folder the move changes leading out of it); ""
    // when it may.
    QString refusal(const Tree& tree) const;
    // Gathers the sources, copies into the target, empties the sources. After
    // a stop it goes no further: what was moved out of a tree not emptied is
    // put back, and the user is told where the material is.
    bool moveSources(const QList<Tree>& sources);
    // Tells the user where a stopped move left the material of sources:
    // copied into the target or not, emptied from the trees in emptied.
    void tellStopped(const QList<Tree>& sources, bool copied, const QStringList& emptied) const;
    // Steps of one tree: "pk" out, updmap output saved, "fonts" copied, fd
    // folders copied. False when the whole move has to end (pk could not be
    // moved); a tree whose material could not be gathered is put back and
    // left out of trees.
    bool gather(Tree& tree, int index);
    bool saveUpdmapOutput(Tree& tree);
    // Copies what is left of the tree's fonts into the work folder.
    bool copyFonts(const Tree& tree);
    // The folders below the tree's "tex/latex" that hold ".fd" files, recorded
    // in the folder table, and copied into the work folder.
    void copyFdFolders(const Tree& tree, int index);
    // The map files of the work folder (its checked path) into
    // Module1::MapsFound, each marked when it names TrueType fonts.
    void findMaps(const QString& work);
    // Copies the work folder (its checked path) into the target; true when
    // it all arrived.
    bool copyToTarget(const QString& work);
    // Empties the tree's fonts, keeping pk, and (personal move) puts updmap's
    // output back; true when the fonts folder was emptied.
    bool empty(const Tree& tree);
    // Undoes the moves of pk and of updmap's output.
    void putBack(const Tree& tree);
    // Puts back updmap's output from the archives; says where what is left lies.
    void restoreUpdmapOutput(const Tree& tree);
    void enableMaps() const;
    // Runs a command of the move: no PATH prefix, no failure report. True for
    // exit status 0; a step the user stopped sets m_stopped (one that runs to
    // its end has then the stop's status: the caller judges by the files).
    bool runStep(const Platform::Step& step);
    // Whether both folders are still the ones the move made; the user is
    // told when one is not.
    bool foldersKept() const;

    Options m_options;
    QString m_target;
    Platform::WorkFolder m_work;
    Platform::WorkFolder m_kept; // private folder for updmap's output while it is out of its tree
    // m_kept held open: the output saved in it is found again wherever the
    // folder was moved.
    Platform::HeldFolder m_keptHeld;
    QList<Tree> m_trees;            // the trees whose material is in the work folder
    QMap<QString, int> m_fdFolders; // fd folder to the last tree it was found in
    QList<bool> m_trueType;         // for each entry of Module1::MapsFound
    bool m_stopped = false;         // the user stopped a step: the move goes no further
    bool m_committed = false;       // the copy into the target began to rename items into it
};
