#pragma once
// Whether users other than a folder's owner may write to it, and the text
// that tells the user so. What the program makes in such a folder, another
// user could remove or put something else in its place.
#include <QString>

namespace Platform {

// True when a user other than the folder's owner may write to it: the owner
// is neither the program's effective user nor root; or its mode lets every
// user write (o+w, sticky or not); or its group may write and that group is
// not the owner's private group; or an entry of its access ACL (a named user
// other than the owner, a named group that is not the owner's private group,
// the group) grants writing and the mask lets it. The owner's private group
// is one that the owner is in (as primary group or listed member) and no
// other user is: umask 002 with a group of each user's own. A link is
// followed to the folder it leads to. A folder that cannot be looked at
// counts as one that others may write to.
bool othersMayWrite(const QString& folder);

// The text that tells why others may write to folder: it names the folder,
// its owner and group (names, numbers when unknown) and modes as ls -l shows
// them, says who may write to it and what would make it safe: the commands
// that take the writing away (chmod for the modes, setfacl for an ACL; the
// folder quoted for the shell, so that they can be pasted), or, for another
// user's folder, that it is that user's and cannot be made safe by the
// program's user. "" when othersMayWrite(folder) is false.
QString unsafeFolderText(const QString& folder);

} // namespace Platform
