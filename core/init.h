#pragma once
// The start-up scan of the TeX installation, run when the application opens
// and again in every refresh cycle.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace Module1 {

// Builds the module's picture of the TeX installation in twenty steps: text
// constants, shell, home, administrator, TeX Live year, preference defaults,
// TEXMF search path, the eight tree variables, master maps, impermanent tree,
// distribution maps, permanent tree, main updmap.cfg, deprecated maps, the
// maps of the local and personal trees, personal updmap.cfg, font database,
// Berry tables. A step that finds TeX unusable shows why and ends the program;
// no later step runs then; so does a missing kpsewhich (before step 5) and a
// tree variable whose value holds a line feed. What the main window shows
// goes into Module1::scan, begun afresh.
void init();

// Ends the application through its one quit path, with exit code 0.
void quitProgram();
// Shows message, then quits.
void bailOut(const QString& message);

// Whether the output of "id -Gn" names a group whose members may administer
// the machine ("admin", "sudo" or "wheel"; whole words, case ignored).
bool inAdminGroup(const QString& groupList);

// The TeX Live year: the last four characters of SELFAUTOPARENT when they are
// digits; else the four-digit year in the name of the impermanent personal
// tree; else the year in the output of "tex --version" ("TeX Live 2022");
// else "". The two fallbacks are asked for only when needed.
QString texLiveYear(const QString& selfAutoParent, const QString& home,
                    const std::function<QString()>& texmfvar,
                    const std::function<QString()>& texVersion);

// The trees of a TEXMF value: "!!", "{" and "}" removed, split at commas,
// empty entries dropped.
QStringList texmfTrees(const QString& texmfValue);

// The eight tree variables, in the order they are read.
const QStringList& treeVariableNames();

} // namespace Module1
