#pragma once
// The commands of the start-up scan, as shell text for the runners or as
// argument lists. Every
// path and name is quoted and stands after "--", so none can become an option
// or more shell.
#include <QString>
#include <QStringList>

namespace Module1 {

// The file kpsewhich finds first, or with all every one it finds.
QString kpsewhichFileCommand(const QString& fileName, bool all);
// The same as arguments of kpsewhich.
QStringList kpsewhichFileArguments(const QString& fileName, bool all = false);
// The version banner of tex ("TeX Live 2022").
QString texVersionCommand();
// The arguments of one kpsewhich run that prints the values of all the
// variables, separated by a character no path holds (the unit separator),
// so that a value holding a line feed cannot shift the values after it.
QStringList variableValuesArguments(const QStringList& variables);
// The values from the output of that run, as "-var-value" gives each: an
// unknown variable is empty, as are missing values.
QStringList variableValues(const QString& output, const QStringList& variables);

// Makes the folders with their parents.
QString makeFoldersCommand(const QStringList& folders);
// Gives the owner of a tree and everything in it back the rights to write.
QString openTreeCommand(const QString& tree);
// Makes user the owner of a tree and everything in it, with administrator rights.
QString reclaimTreeCommand(const QString& user, const QString& tree);

} // namespace Module1
