#pragma once
// The commands of the start-up scan, as shell text for the runners. Every
// path and name is quoted and stands after "--", so none can become an option
// or more shell.
#include <QString>
#include <QStringList>

namespace Module1 {

// The groups of the user.
QString groupsCommand();
// The value of a kpathsea variable.
QString kpsewhichVarCommand(const QString& variable);
// The file kpsewhich finds first, or with all every one it finds.
QString kpsewhichFileCommand(const QString& fileName, bool all);
// The version banner of tex ("TeX Live 2022").
QString texVersionCommand();
// Prints the values of the variables, each ended by a NUL, so that a value
// holding a line feed cannot shift the values after it.
QString variableValuesCommand(const QStringList& variables);

// Makes the folders with their parents.
QString makeFoldersCommand(const QStringList& folders);
// Gives the owner of a tree and everything in it back the rights to write.
QString openTreeCommand(const QString& tree);
// Makes user the owner of a tree and everything in it, with administrator rights.
QString reclaimTreeCommand(const QString& user, const QString& tree);

} // namespace Module1
