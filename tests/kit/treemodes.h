#pragma once
// The modes an installation leaves in a tree, for checking that no umask
// reached them.
#include <QString>
#include <QStringList>

// Every entry at or below folder (folder itself as ".") whose mode is not
// u=rwX,go=rX (0755 for a folder or a file that someone may run, 0644 for
// another file), as "path mode" with the mode in octal, sorted; links are
// left out. Empty when every mode is right.
QStringList entriesWithoutTreeModes(const QString& folder);
