#pragma once
// Whether users other than a folder's owner may write to it, and the text
// that tells the user so. What the program makes in such a folder, another
// user could remove or put something else in its place.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <sys/types.h>

namespace Platform {

// What the user and group databases say of a group and of the owner of a
// folder whose group it is.
struct GroupEntry {
    gid_t gid;
    QByteArray name;
    QList<QByteArray> members;
};
struct OwnerEntry {
    uid_t uid;
    gid_t primaryGroup;
    QByteArray name;
};
// A user as the listing of every user gives it.
struct ListedUser {
    uid_t uid;
    gid_t primaryGroup;
};

// Whether group is owner's own, so that its writing lets no other user
// write: it lists no member but the owner, the owner is in it (as primary
// group or listed member) and no other user has it as primary group. A group
// the owner is not in is not theirs, even while nobody is in it: whoever
// joins it may write. users are every user, nothing when they cannot be listed; a listing
// without the owner is incomplete (users of a directory service often are
// left out) and counts as none. Without a listing the group is the owner's
// only by the convention of private groups: it has the owner's name and is
// the owner's primary group. The lock's taker decides by the same rule.
bool isOwnersGroup(const GroupEntry& group, const OwnerEntry& owner,
                   const std::optional<QList<ListedUser>>& users);

// True when a user other than the folder's owner may write to it: the owner
// is neither the program's effective user nor root; or its mode lets every
// user write (o+w, sticky or not); or its group may write and that group is
// not the owner's private group; or an entry of its access ACL (a named user
// other than the owner, a named group that is not the owner's private group,
// the group) grants writing and the mask lets it. The owner's private group
// is one that isOwnersGroup finds the owner's own in the user and group
// databases (umask 002 with a group of each user's own); a group or owner
// they do not know is not. A link is
// followed to the folder it leads to. A folder that cannot be looked at
// counts as one that others may write to.
bool othersMayWrite(const QString& folder);
// The same for the folder open on folderFd: what was opened is what is
// looked at, whatever its name leads to now.
bool othersMayWrite(int folderFd);

// The text that tells why others may write to folder: it names the folder
// (shown apart: Platform::nameShownApart), its owner and group (names,
// numbers when unknown) and modes as ls -l shows them, says who may write to
// it and what the user can do. For the user's own folder, the commands that
// take the writing away (chmod for the modes, setfacl for an ACL; the folder
// quoted for the shell, so that they can be pasted, or left out when its name
// cannot stand on one line). A folder that every user shares (o+w with the
// sticky bit, like /tmp), or one of another user's (root's too), is not to be
// changed by the user: the text says so and tells them to choose or use a
// folder of their own instead. "" when othersMayWrite(folder) is false.
QString unsafeFolderText(const QString& folder);

} // namespace Platform
