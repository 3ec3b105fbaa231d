#include "platform/folderaccess.h"

#include "platform/shq.h"
#include "platform/textbytes.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// An entry of an access ACL as the file system keeps it in the attribute
// "system.posix_acl_access": after a four-byte version, entries of a tag,
// permissions and an id, little-endian.
struct AclEntry {
    quint16 tag;
    quint16 perm;
    quint32 id;
};
constexpr quint16 kAclUser = 0x02;
constexpr quint16 kAclGroupObj = 0x04;
constexpr quint16 kAclGroup = 0x08;
constexpr quint16 kAclMask = 0x10;
constexpr quint16 kAclWrite = 0x02;
constexpr qsizetype kAclHeader = 4;
constexpr qsizetype kAclEntrySize = 8;
// The owner, group and others: an ACL of these alone is the mode itself.
constexpr qsizetype kAclBaseEntries = 3;

// The entries of an access ACL, read by get (getxattr or fgetxattr of the
// attribute "system.posix_acl_access"); none when it has none or its file
// system keeps none, nothing (with the error number) when it cannot be read.
std::optional<QList<AclEntry>>
aclEntries(const std::function<ssize_t(const char* name, void* value, size_t size)>& get,
           int* error)
{
    const char* name = "system.posix_acl_access";
    for (;;) {
        const ssize_t size = get(name, nullptr, 0);
        *error = errno;
        if (size < 0)
            return *error == ENODATA || *error == EOPNOTSUPP ? std::optional(QList<AclEntry>())
                                                             : std::nullopt;
        QByteArray bytes(size, '\0');
        const ssize_t read = get(name, bytes.data(), bytes.size());
        *error = errno;
        if (read < 0 && *error == ERANGE)
            continue; // it grew in between
        if (read < 0)
            return std::nullopt;
        QList<AclEntry> entries;
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        for (qsizetype at = kAclHeader; at + kAclEntrySize <= read; at += kAclEntrySize)
            entries.append({qFromLittleEndian<quint16>(data + at),
                            qFromLittleEndian<quint16>(data + at + 2),
                            qFromLittleEndian<quint32>(data + at + 4)});
        return entries;
    }
}

// A buffer for the reentrant lookups of the user and group databases.
std::vector<char> lookupBuffer()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(size > 0 ? std::size_t(size) : 16384);
}

std::optional<passwd> userOf(uid_t uid, std::vector<char>& buffer)
{
    passwd entry;
    passwd* found = nullptr;
    int error;
    while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return error == 0 && found ? std::optional(entry) : std::nullopt;
}

std::optional<group> groupOf(gid_t gid, std::vector<char>& buffer)
{
    group entry;
    group* found = nullptr;
    int error;
    while ((error = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return error == 0 && found ? std::optional(entry) : std::nullopt;
}

QString userName(uid_t uid)
{
    std::vector<char> buffer = lookupBuffer();
    const std::optional<passwd> user = userOf(uid, buffer);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid)
{
    std::vector<char> buffer = lookupBuffer();
    const std::optional<group> found = groupOf(gid, buffer);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString::number(gid);
}

// Every user's id and primary group; nothing when the listing failed.
std::optional<QList<ListedUser>> listedUsers()
{
    QList<ListedUser> users;
    std::vector<char> buffer = lookupBuffer();
    int error = 0;
    ::setpwent();
    for (;;) {
        passwd entry;
        passwd* found = nullptr;
        error = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || !found)
            break;
        users.append({entry.pw_uid, entry.pw_gid});
    }
    ::endpwent();
    return error == 0 || error == ENOENT ? std::optional(users) : std::nullopt;
}

// Whether gid is the owner's private group, as isOwnersGroup decides from
// the user and group databases.
bool isPrivateGroup(gid_t gid, uid_t owner)
{
    std::vector<char> userBuffer = lookupBuffer();
    const std::optional<passwd> user = userOf(owner, userBuffer);
    std::vector<char> groupBuffer = lookupBuffer();
    const std::optional<group> found = groupOf(gid, groupBuffer);
    if (!user || !found)
        return false;
    GroupEntry entry{gid, found->gr_name, {}};
    for (char** member = found->gr_mem; *member; ++member)
        entry.members.append(*member);
    return isOwnersGroup(entry, {owner, user->pw_gid, user->pw_name}, listedUsers());
}

// Who besides its owner may write to a folder, and what it is like.
struct Access {
    QString unreadable; // why the folder could not be looked at
    struct stat status {};
    bool extendedAcl = false; // entries beyond the mode's own
    bool otherOwner = false;  // neither the program's user nor root
    bool everyone = false;    // o+w
    bool group = false;       // its group, not the owner's private one
    QStringList aclWriters;   // "the user x", "the group y"

    bool unsafe() const
    {
        return !unreadable.isEmpty() || otherOwner || everyone || group || !aclWriters.isEmpty();
    }
};

// Adds what the ACL's entries let write beyond the mode; the group's entry
// takes the place of the group bits, which hold the mask when there is one.
void readAcl(Access& access, const QList<AclEntry>& entries)
{
    const uid_t owner = access.status.st_uid;
    quint16 mask = kAclWrite;
    for (const AclEntry& entry : entries) {
        if (entry.tag == kAclMask)
            mask = entry.perm;
    }
    for (const AclEntry& entry : entries) {
        if (!(entry.perm & mask & kAclWrite))
            continue;
        if (entry.tag == kAclUser && entry.id != owner)
            access.aclWriters << u"the user "_s + userName(entry.id);
        else if (entry.tag == kAclGroup && !isPrivateGroup(entry.id, owner))
            access.aclWriters << u"the group "_s + groupName(entry.id);
    }
    const auto groupEntry = std::find_if(entries.cbegin(), entries.cend(),
                                         [](const AclEntry& e) { return e.tag == kAclGroupObj; });
    access.group = groupEntry != entries.cend() && (groupEntry->perm & mask & kAclWrite) &&
                   !isPrivateGroup(access.status.st_gid, owner);
    access.extendedAcl = entries.size() > kAclBaseEntries;
}

// What status and the ACL read by get tell of a folder.
Access accessOf(const struct stat& status,
                const std::function<ssize_t(const char*, void*, size_t)>& get)
{
    Access access;
    access.status = status;
    int error = 0;
    const std::optional<QList<AclEntry>> entries = aclEntries(get, &error);
    if (!entries) {
        access.unreadable = u"its access control list cannot be read: "_s +
                            QString::fromLocal8Bit(std::strerror(error));
        return access;
    }
    const mode_t mode = access.status.st_mode;
    access.otherOwner = access.status.st_uid != ::geteuid() && access.status.st_uid != 0;
    access.everyone = (mode & S_IWOTH) != 0;
    if (entries->isEmpty())
        access.group =
            (mode & S_IWGRP) && !isPrivateGroup(access.status.st_gid, access.status.st_uid);
    else
        readAcl(access, *entries);
    return access;
}

Access folderAccess(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat status;
    if (folder.isEmpty() || ::stat(path.constData(), &status) != 0) {
        Access access;
        access.unreadable = folder.isEmpty() ? u"no folder is named"_s
                                             : QString::fromLocal8Bit(std::strerror(errno));
        return access;
    }
    return accessOf(status, [&path](const char* name, void* value, size_t size) {
        return ::getxattr(path.constData(), name, value, size);
    });
}

// The modes as ls -l shows them: "rwxrwxr-x", "rwxrwxrwt", with "+" for an ACL.
QString modeText(mode_t mode, bool extendedAcl)
{
    QString text;
    const char letters[] = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        text += mode & (0400 >> bit) ? QChar::fromLatin1(letters[bit]) : u'-';
    // Set-user-ID, set-group-ID and sticky take the place of an x: in lower
    // case with it, in upper case without.
    const struct {
        mode_t bit;
        int at;
        QChar withX;
        QChar withoutX;
    } special[] = {{S_ISUID, 2, u's', u'S'}, {S_ISGID, 5, u's', u'S'}, {S_ISVTX, 8, u't', u'T'}};
    for (const auto& s : special) {
        if (mode & s.bit)
            text[s.at] = text.at(s.at) == u'x' ? s.withX : s.withoutX;
    }
    return extendedAcl ? text + u'+' : text;
}

// What the user can do about a folder others may write to. A folder that
// every user shares (o+w and sticky, like /tmp) is meant to be so, and a
// folder of another user's (root's too) is not the user's to change: for
// those, a folder of their own. For the user's own folder, the commands that
// take the writing away, with the folder quoted for the shell; when its name
// cannot stand on one line as it is (a line feed, a control or format
// character), the commands without it.
QString cureText(const Access& access, const QString& folder, const QString& owner)
{
    const QString instead = u" Choose or use a folder of your own instead."_s;
    if (access.everyone && (access.status.st_mode & S_ISVTX))
        return u" It is a folder that every user shares: its modes are not to be changed."_s +
               instead;
    if (access.status.st_uid != ::geteuid())
        return u" It is the folder of "_s + owner +
               u": it cannot be made safe by you, only by its owner."_s + instead;
    QStringList commands;
    if (access.everyone || access.group)
        commands << u"chmod g-w,o-w"_s;
    if (!access.aclWriters.isEmpty())
        commands << u"setfacl -b"_s;
    if (nameShownApart(folder) != QString(folder).replace(u"\\"_s, u"\\\\"_s))
        return u"\nTo make it safe, run "_s + commands.join(u" and "_s) +
               u" on it (its name holds characters that cannot be shown on a command line)."_s;
    QString text = u"\nTo make it safe, run:"_s;
    for (const QString& command : std::as_const(commands))
        text += u'\n' + command + u' ' + shq(folder);
    return text;
}

} // namespace

bool isOwnersGroup(const GroupEntry& group, const OwnerEntry& owner,
                   const std::optional<QList<ListedUser>>& users)
{
    if (std::any_of(group.members.cbegin(), group.members.cend(),
                    [&owner](const QByteArray& member) { return member != owner.name; }))
        return false;
    const auto isOwner = [&owner](const ListedUser& user) { return user.uid == owner.uid; };
    if (!users || std::none_of(users->cbegin(), users->cend(), isOwner))
        return group.name == owner.name && group.gid == owner.primaryGroup;
    // Every member listed is the owner by now.
    const bool ownerIn = owner.primaryGroup == group.gid || !group.members.isEmpty();
    return ownerIn && std::all_of(users->cbegin(), users->cend(), [&](const ListedUser& user) {
               return user.primaryGroup != group.gid || isOwner(user);
           });
}

bool othersMayWrite(const QString& folder)
{
    return folderAccess(folder).unsafe();
}

bool othersMayWrite(int folderFd)
{
    struct stat status;
    if (::fstat(folderFd, &status) != 0)
        return true;
    return accessOf(status,
                    [folderFd](const char* name, void* value, size_t size) {
                        return ::fgetxattr(folderFd, name, value, size);
                    })
        .unsafe();
}

QString unsafeFolderText(const QString& folder)
{
    const Access access = folderAccess(folder);
    if (!access.unsafe())
        return {};
    // Another user may have named the folder: it is shown apart.
    const QString shown = nameShownApart(folder);
    if (!access.unreadable.isEmpty())
        return u"The folder "_s + shown + u" cannot be looked at ("_s + access.unreadable +
               u"): whether other users may write to it is not known."_s;
    const QString owner = userName(access.status.st_uid);
    const QString groupText = groupName(access.status.st_gid);
    QStringList who;
    if (access.otherOwner)
        who << u"it belongs to the user "_s + owner;
    if (access.everyone)
        who << u"every user may write to it"_s;
    if (access.group)
        who << u"its group "_s + groupText + u" may write to it, and "_s + groupText +
                   u" is not a group that "_s + owner + u" alone is in"_s;
    for (const QString& writer : access.aclWriters)
        who << u"its access control list lets "_s + writer + u" write to it"_s;
    const QString text = u"Other users may write to the folder "_s + shown + u" (owner "_s + owner +
                         u", group "_s + groupText + u", modes "_s +
                         modeText(access.status.st_mode, access.extendedAcl) + u"): "_s +
                         who.join(u"; "_s) + u'.';
    return text + cureText(access, folder, owner);
}

} // namespace Platform
