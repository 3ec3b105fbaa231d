// Whether users other than a folder's owner may write to it, by its owner,
// its mode, its group's members and its ACL, and the text that says so. The
// groups are chosen by what /etc/passwd and /etc/group say of their members
// when the test runs; a row whose kind of group the machine lacks is skipped
// and named.
#include "platform/folderaccess.h"
#include "platform/shq.h"
#include "platform/treelock.h"
#include "tests/kit/asotheruser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <iostream>
#include <optional>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using Platform::othersMayWrite;
using Platform::unsafeFolderText;

namespace {

constexpr uid_t kRoot = 0;
constexpr uid_t kNobody = 65534;

struct User {
    QString name;
    uid_t uid;
    gid_t gid;
};
struct Group {
    QString name;
    gid_t gid;
    QStringList members;
};

QList<QStringList> fields(const char* file)
{
    QFile text(file);
    EXPECT_TRUE(text.open(QIODevice::ReadOnly)) << file;
    QList<QStringList> lines;
    for (const QByteArray& line : text.readAll().split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << QString::fromUtf8(line).split(':');
    }
    return lines;
}

QList<User> users()
{
    QList<User> found;
    for (const QStringList& f : fields("/etc/passwd")) {
        if (f.size() >= 4)
            found.append({f[0], f[2].toUInt(), f[3].toUInt()});
    }
    return found;
}

QList<Group> groups()
{
    QList<Group> found;
    for (const QStringList& f : fields("/etc/group")) {
        if (f.size() >= 4)
            found.append({f[0], f[2].toUInt(), f[3].split(',', Qt::SkipEmptyParts)});
    }
    return found;
}

// Whether a user other than uid has gid as primary group.
bool anotherHasAsPrimary(gid_t gid, uid_t uid)
{
    const QList<User> all = users();
    return std::any_of(all.begin(), all.end(),
                       [&](const User& u) { return u.gid == gid && u.uid != uid; });
}

bool someoneHasAsPrimary(gid_t gid)
{
    const QList<User> all = users();
    return std::any_of(all.begin(), all.end(), [&](const User& u) { return u.gid == gid; });
}

// A group that a user other than root has as primary group.
std::optional<Group> anotherUsersPrimaryGroup()
{
    for (const Group& g : groups()) {
        if (g.gid != 0 && anotherHasAsPrimary(g.gid, kRoot))
            return g;
    }
    return std::nullopt;
}

// A group that lists a member other than root, and that is no user's primary group.
std::optional<Group> groupWithAnotherMember()
{
    for (const Group& g : groups()) {
        if (!g.members.isEmpty() && g.members != QStringList{"root"} &&
            !anotherHasAsPrimary(g.gid, kRoot))
            return g;
    }
    return std::nullopt;
}

// A group that no one is in: no member listed, no one's primary group.
std::optional<Group> groupNoOneIsIn()
{
    for (const Group& g : groups()) {
        if (g.members.isEmpty() && !someoneHasAsPrimary(g.gid))
            return g;
    }
    return std::nullopt;
}

// A user other than root whose primary group holds no other user.
std::optional<User> userWithPrivateGroup()
{
    for (const User& u : users()) {
        if (u.uid == kRoot || anotherHasAsPrimary(u.gid, u.uid))
            continue;
        for (const Group& g : groups()) {
            if (g.gid == u.gid && (g.members.isEmpty() || g.members == QStringList{u.name}))
                return u;
        }
    }
    return std::nullopt;
}

// A user other than root whose primary group is another user's primary group too.
std::optional<User> userSharingPrimaryGroup()
{
    for (const User& u : users()) {
        if (u.uid != kRoot && u.gid != 0 && anotherHasAsPrimary(u.gid, u.uid))
            return u;
    }
    return std::nullopt;
}

// A user other than root, and a group that lists them as its only member
// and that is no one's primary group.
std::optional<std::pair<User, Group>> userAloneInAListedGroup()
{
    for (const Group& g : groups()) {
        if (g.members.size() != 1 || someoneHasAsPrimary(g.gid))
            continue;
        for (const User& u : users()) {
            if (u.uid != kRoot && u.name == g.members.first() && u.gid != g.gid)
                return std::pair(u, g);
        }
    }
    return std::nullopt;
}

// A user other than root who is in a group (as primary group or listed
// member) that lists another member as well.
std::optional<std::pair<User, Group>> userInGroupWithAnotherMember()
{
    for (const Group& g : groups()) {
        for (const User& u : users()) {
            const bool in = u.gid == g.gid || g.members.contains(u.name);
            QStringList others = g.members;
            others.removeAll(u.name);
            if (u.uid != kRoot && in && !others.isEmpty())
                return std::pair(u, g);
        }
    }
    return std::nullopt;
}

QString userName(uid_t uid)
{
    for (const User& u : users()) {
        if (u.uid == uid)
            return u.name;
    }
    return QString::number(uid);
}

// An ACL entry: tag, permissions, id.
struct AclEntry {
    quint16 tag;
    quint16 perm;
    quint32 id;
};
constexpr quint32 kNoId = 0xffffffff;
AclEntry namedUser(uid_t uid, quint16 perm)
{
    return {0x02, perm, uid};
}
AclEntry namedGroup(gid_t gid, quint16 perm)
{
    return {0x08, perm, gid};
}

// Sets the access ACL: the owner rwx, the group's entry, the named entries,
// the mask and others r-x. False when the file system keeps no ACLs.
bool setAcl(const QString& path, quint16 group, const QList<AclEntry>& named, quint16 mask)
{
    QList<AclEntry> entries = {{0x01, 7, kNoId}};
    for (const AclEntry& e : named) {
        if (e.tag == 0x02)
            entries << e;
    }
    entries << AclEntry{0x04, group, kNoId};
    for (const AclEntry& e : named) {
        if (e.tag == 0x08)
            entries << e;
    }
    entries << AclEntry{0x10, mask, kNoId} << AclEntry{0x20, 5, kNoId};
    QByteArray acl("\x02\0\0\0", 4);
    for (const AclEntry& e : entries)
        acl.append(reinterpret_cast<const char*>(&e), sizeof e);
    return ::setxattr(QFile::encodeName(path).constData(), "system.posix_acl_access",
                      acl.constData(), acl.size(), 0) == 0;
}

// The program's effective user for as long as the object lives.
class RunningAs {
public:
    explicit RunningAs(uid_t uid) : m_switched(uid != ::geteuid())
    {
        if (m_switched) {
            EXPECT_EQ(::seteuid(uid), 0);
        }
    }
    ~RunningAs()
    {
        if (m_switched) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    RunningAs(const RunningAs&) = delete;
    RunningAs& operator=(const RunningAs&) = delete;

private:
    bool m_switched;
};

// A folder two levels inside a temporary folder that every user may enter.
class Folder {
public:
    Folder(const QString& name = "folder")
    {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        QDir().mkpath(m_dir.filePath("cases/" + name));
        ::chmod(QFile::encodeName(m_dir.filePath("cases")).constData(), 0755);
        m_path = m_dir.filePath("cases/" + name);
    }
    const QString& path() const { return m_path; }
    QString inside(const QString& name) const { return m_dir.filePath("cases/" + name); }
    void lay(uid_t owner, gid_t group, mode_t mode) const
    {
        const QByteArray native = QFile::encodeName(m_path);
        EXPECT_EQ(::chown(native.constData(), owner, group), 0);
        EXPECT_EQ(::chmod(native.constData(), mode), 0);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

// Who may write besides the owner, case by case as root: the owner, the
// mode's other and group bits (a group of the owner's alone, as umask 002
// with a group per user makes, is the owner's own), and the ACL's entries as
// far as the mask lets them.
TEST(FolderAccess, OthersMayWriteByOwnerModeGroupAndAcl)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give folders to other users and groups";
    const std::optional<Group> primary = anotherUsersPrimaryGroup();
    const std::optional<Group> member = groupWithAnotherMember();
    const std::optional<Group> noOne = groupNoOneIsIn();
    const std::optional<User> privateUser = userWithPrivateGroup();
    ASSERT_TRUE(primary.has_value()) << "no user has a primary group of its own but root";

    struct Case {
        QString what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        bool writable;
        uid_t runAs = kRoot;
        std::function<bool(const QString&)> acl = {}; // false: no ACLs kept
    };
    QList<Case> cases = {
        {"owner-only 0755", kRoot, 0, 0755, false},
        {"0775 with the owner's private group (umask 002)", kRoot, 0, 0775, false},
        {"0775 with another user's primary group", kRoot, primary->gid, 0775, true},
        {"0755 with another user's primary group", kRoot, primary->gid, 0755, false},
        {"o+w", kRoot, 0, 0757, true},
        {"sticky 1777", kRoot, 0, 01777, true},
        {"another user's folder", kNobody, 0, 0755, true},
        {"another user's folder, 0700", kNobody, kNobody, 0700, true},
        {"an ACL lets another user write", kRoot, 0, 0755, true, kRoot,
         [](const QString& f) { return setAcl(f, 5, {namedUser(kNobody, 7)}, 7); }},
        {"an ACL lets another user read only", kRoot, 0, 0755, false, kRoot,
         [](const QString& f) { return setAcl(f, 5, {namedUser(kNobody, 5)}, 5); }},
        {"an ACL's mask keeps another user from writing", kRoot, 0, 0755, false, kRoot,
         [](const QString& f) { return setAcl(f, 5, {namedUser(kNobody, 7)}, 5); }},
        {"an ACL names the owner", kRoot, 0, 0755, false, kRoot,
         [](const QString& f) { return setAcl(f, 5, {namedUser(kRoot, 7)}, 7); }},
        {"an ACL lets the owner's private group write", kRoot, 0, 0755, false, kRoot,
         [](const QString& f) { return setAcl(f, 5, {namedGroup(0, 7)}, 7); }},
        {"an ACL lets a shared group write", kRoot, 0, 0755, true, kRoot,
         [&](const QString& f) { return setAcl(f, 5, {namedGroup(primary->gid, 7)}, 7); }},
        {"an ACL lets a shared owning group write", kRoot, primary->gid, 0755, true, kRoot,
         [](const QString& f) { return setAcl(f, 7, {namedUser(0, 7)}, 7); }},
        {"an ACL's mask keeps a shared owning group from writing", kRoot, primary->gid, 0755, false,
         kRoot, [](const QString& f) { return setAcl(f, 7, {namedUser(0, 7)}, 5); }},
    };
    if (member)
        cases.append(
            {"0775 with a group that lists another member", kRoot, member->gid, 0775, true});
    else
        std::cout << "Skipped row: no group lists a member other than root\n";
    if (noOne)
        cases.append(
            {"0775 with a group no one is in, not the owner's", kRoot, noOne->gid, 0775, true});
    else
        std::cout << "Skipped row: every group has a member\n";
    if (privateUser) {
        cases.append({"the program's user's own 0775 with its private group", privateUser->uid,
                      privateUser->gid, 0775, false, privateUser->uid});
        cases.append({"the program's user's own 0777 with its private group", privateUser->uid,
                      privateUser->gid, 0777, true, privateUser->uid});
        cases.append(
            {"root's 0755 seen by the program's user", kRoot, 0, 0755, false, privateUser->uid});
        cases.append({"root's 0775 with the user's private group, seen by that user", kRoot,
                      privateUser->gid, 0775, true, privateUser->uid});
    } else {
        std::cout << "Skipped rows: no user but root has a private group\n";
    }
    if (const std::optional<User> sharing = userSharingPrimaryGroup())
        cases.append({"the program's user's own 0775 with a primary group another user has too",
                      sharing->uid, sharing->gid, 0775, true, sharing->uid});
    else
        std::cout << "Skipped row: no two users share a primary group\n";
    if (const auto alone = userAloneInAListedGroup())
        cases.append({"the program's user's own 0775 with a group that lists them alone",
                      alone->first.uid, alone->second.gid, 0775, false, alone->first.uid});
    else
        std::cout << "Skipped row: no group lists one user alone\n";
    if (const auto listed = userInGroupWithAnotherMember())
        cases.append({"the program's user's own 0775 with a group that lists another member too",
                      listed->first.uid, listed->second.gid, 0775, true, listed->first.uid});
    else
        std::cout << "Skipped row: no group lists a member besides a user in it\n";

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        const Folder folder;
        folder.lay(c.owner, c.group, c.mode);
        if (c.acl && !c.acl(folder.path())) {
            ASSERT_EQ(errno, EOPNOTSUPP) << "the ACL could not be set";
            std::cout << "Skipped row, the file system keeps no ACLs: " << c.what.toStdString()
                      << "\n";
            continue;
        }
        const RunningAs as(c.runAs);
        EXPECT_EQ(othersMayWrite(folder.path()), c.writable);
        EXPECT_EQ(unsafeFolderText(folder.path()).isEmpty(), !c.writable)
            << unsafeFolderText(folder.path()).toStdString();
    }
}

// A link is judged by the folder it leads to; a folder that cannot be looked
// at is not taken for a safe one.
TEST(FolderAccess, ALinkIsFollowedAndAMissingFolderIsNotSafe)
{
    const Folder folder;
    folder.lay(::geteuid(), ::getegid(), 0755);
    const QString link = folder.inside("link");
    ASSERT_TRUE(QFile::link(folder.path(), link));
    EXPECT_FALSE(othersMayWrite(link));
    folder.lay(::geteuid(), ::getegid(), 0777);
    EXPECT_TRUE(othersMayWrite(link));

    const QString missing = folder.inside("missing");
    EXPECT_TRUE(othersMayWrite(missing));
    EXPECT_EQ(unsafeFolderText(missing),
              "The folder " + missing +
                  " cannot be looked at (No such file or directory): whether other users may "
                  "write to it is not known.");
    EXPECT_TRUE(othersMayWrite(""));
}

// The text names the folder (shown apart), its owner, group and modes as ls
// -l shows them, who may write, and what the user can do: for their own
// folder the commands that make it safe with the folder quoted for the shell
// (without it when its name cannot stand on one line); for a folder that
// every user shares (sticky, like /tmp) or one of another user's, root's
// included, a folder of their own instead, never a chmod.
TEST(FolderAccess, TheTextSaysWhoMayWriteAndWhatMakesItSafe)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give folders to other users and groups";
    const std::optional<Group> primary = anotherUsersPrimaryGroup();
    ASSERT_TRUE(primary.has_value());
    const QString nobody = userName(kNobody);
    const QString shared = primary->name;
    const QString groupLine = "its group " + shared + " may write to it, and " + shared +
                              " is not a group that root "
                              "alone is in";
    const QString instead = " Choose or use a folder of your own instead.";
    const QString sharedByAll =
        " It is a folder that every user shares: its modes are not to be changed." + instead;
    const QString notOnOneLine = " on it (its name holds characters that cannot be shown on a "
                                 "command line).";
    const struct {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        std::function<bool(const QString&)> acl;
        QString who;  // with the modes
        QString cure; // the lines after the first; the folder stands for %1
        QString name = "it's a $(folder)";
        QString shown = name;       // the name as the text shows it
        bool byAnotherUser = false; // read by nobody instead of root
    } cases[] = {
        {"a shared group",
         kRoot,
         primary->gid,
         0775,
         {},
         "group " + shared + ", modes rwxrwxr-x): " + groupLine,
         "\nTo make it safe, run:\nchmod g-w,o-w %1"},
        {"every user, not sticky",
         kRoot,
         0,
         0777,
         {},
         "group root, modes rwxrwxrwx): every user may write to it",
         "\nTo make it safe, run:\nchmod g-w,o-w %1"},
        {"sticky 1777, the user's own",
         kRoot,
         0,
         01777,
         {},
         "group root, modes rwxrwxrwt): every user may write to it",
         sharedByAll},
        {"sticky 1777 of root's, as /tmp is to a user",
         kRoot,
         0,
         01777,
         {},
         "group root, modes rwxrwxrwt): every user may write to it",
         sharedByAll,
         "tmp",
         "tmp",
         true},
        {"root's, not sticky, to a user",
         kRoot,
         0,
         0777,
         {},
         "group root, modes rwxrwxrwx): every user may write to it",
         " It is the folder of root: it cannot be made safe by you, only by its owner." + instead,
         "it's a $(folder)",
         "it's a $(folder)",
         true},
        {"an ACL", kRoot, 0, 0755,
         [](const QString& f) { return setAcl(f, 5, {namedUser(kNobody, 7)}, 7); },
         "group root, modes rwxrwxr-x+): its access control list lets the user " + nobody +
             " write to it",
         "\nTo make it safe, run:\nsetfacl -b %1"},
        {"a shared group and an ACL", kRoot, primary->gid, 0755,
         [&](const QString& f) { return setAcl(f, 7, {namedGroup(primary->gid, 7)}, 7); },
         "group " + shared + ", modes rwxrwxr-x+): " + groupLine +
             "; its access control list lets the group " + shared + " write to it",
         "\nTo make it safe, run:\nchmod g-w,o-w %1\nsetfacl -b %1"},
        {"another user's",
         kNobody,
         0,
         0757,
         {},
         "group root, modes rwxr-xrwx): it belongs to the user " + nobody +
             "; every user may write to it",
         " It is the folder of " + nobody + ": it cannot be made safe by you, only by its owner." +
             instead},
        {"a line feed in its name",
         kRoot,
         0,
         0777,
         {},
         "group root, modes rwxrwxrwx): every user may write to it",
         "\nTo make it safe, run chmod g-w,o-w" + notOnOneLine,
         "a\nb $(x)",
         "a\\x0ab $(x)"},
        {"a right-to-left override in its name, a shared group and an ACL", kRoot, primary->gid,
         0755, [&](const QString& f) { return setAcl(f, 7, {namedGroup(primary->gid, 7)}, 7); },
         "group " + shared + ", modes rwxrwxr-x+): " + groupLine +
             "; its access control list lets the group " + shared + " write to it",
         "\nTo make it safe, run chmod g-w,o-w and setfacl -b" + notOnOneLine,
         QString::fromUtf8("a\u202eb\\c"), "a\\xe2\\x80\\xaeb\\\\c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Folder folder(c.name);
        folder.lay(c.owner, c.group, c.mode);
        if (c.acl && !c.acl(folder.path())) {
            ASSERT_EQ(errno, EOPNOTSUPP) << "the ACL could not be set";
            std::cout << "Skipped row, the file system keeps no ACLs: " << c.what << "\n";
            continue;
        }
        const QString owner = c.owner == kRoot ? "root" : nobody;
        const QString expected = "Other users may write to the folder " + folder.inside(c.shown) +
                                 " (owner " + owner + ", " + c.who + "." +
                                 QString(c.cure).replace("%1", shq(folder.path()));
        QString text;
        {
            std::optional<AsOtherUser> reader;
            if (c.byAnotherUser)
                reader.emplace();
            text = unsafeFolderText(folder.path());
        }
        EXPECT_EQ(text.toStdString(), expected.toStdString());
    }
}

namespace {

using Platform::GroupEntry;
using Platform::ListedUser;
using Platform::OwnerEntry;
using Users = std::optional<QList<ListedUser>>;

// The rows of OwnersGroup.OneRuleForTheProgramAndTheLocksTaker.
struct GroupCase {
    const char* what;
    GroupEntry group;
    Users users;
    bool owners;
};

// What the lock's taker decides for each row: its own rule (its Python
// function owners_group), run from the taker's text as the lock's commands
// run it. The taker is loaded with a mode it does not know, so that it does
// nothing itself.
QList<bool> takersDecisions(const OwnerEntry& owner, const QList<GroupCase>& cases)
{
    QJsonArray rows;
    for (const GroupCase& c : cases) {
        QJsonArray members;
        for (const QByteArray& member : c.group.members)
            members.append(QString::fromUtf8(member));
        QJsonValue users = QJsonValue::Null;
        if (c.users) {
            QJsonArray listed;
            for (const ListedUser& user : *c.users)
                listed.append(QJsonArray{qint64(user.uid), qint64(user.primaryGroup)});
            users = listed;
        }
        rows.append(QJsonArray{qint64(c.group.gid), QString::fromUtf8(c.group.name), members,
                               QString::fromUtf8(owner.name), qint64(owner.uid),
                               qint64(owner.primaryGroup), users});
    }
    const QStringList taker = Platform::lockPreparingCommand("/nonexistent/lock");
    const QString source = taker.value(taker.indexOf("-c") + 1);
    const QString driver = "import json, sys\n"
                           "source = sys.argv[1]\n"
                           "sys.argv = ['taker', 'no-such-mode', '']\n"
                           "taker = {'__name__': 'taker'}\n"
                           "try:\n"
                           "    exec(source, taker)\n"
                           "except SystemExit:\n"
                           "    pass\n"
                           "for row in json.load(sys.stdin):\n"
                           "    print(int(taker['owners_group'](*row)))\n";
    QProcess python;
    python.start(taker.first(), {"-I", "-S", "-c", driver, source});
    python.write(QJsonDocument(rows).toJson());
    python.closeWriteChannel();
    EXPECT_TRUE(python.waitForFinished(-1));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QList<bool> decisions;
    for (const QByteArray& line : python.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            decisions << (line == "1");
    }
    return decisions;
}

} // namespace

// Whether a group is its owner's own, so that its writing lets no one else
// write: one rule, which the program's check and the lock's taker both
// follow, row by row. The owner is ann (1000, primary group 1000); bob (1001)
// has a group of his own; 1002 has the shared primary group users (100).
// Where users cannot be listed (a directory service that refuses it), or
// their listing leaves the owner out, only the convention of private groups
// makes a group the owner's.
TEST(OwnersGroup, OneRuleForTheProgramAndTheLocksTaker)
{
    const OwnerEntry ann{1000, 1000, "ann"};
    const QList<ListedUser> everyone{{0, 0}, {1000, 1000}, {1001, 1001}, {1002, 100}};
    const QList<ListedUser> withoutAnn{{0, 0}, {1001, 1001}, {1002, 100}};
    const QList<GroupCase> cases = {
        {"the owner's primary group", {1000, "ann", {}}, everyone, true},
        {"the owner's primary group, listing the owner", {1000, "ann", {"ann"}}, everyone, true},
        {"the owner's primary group, listing another member",
         {1000, "ann", {"bob"}},
         everyone,
         false},
        {"a group that lists the owner and another member",
         {2000, "staff", {"ann", "bob"}},
         everyone,
         false},
        {"a group that lists the owner alone", {2000, "fonts", {"ann"}}, everyone, true},
        {"a group no one is in, not the owner's primary group",
         {2001, "spare", {}},
         everyone,
         false},
        {"another user's primary group", {1001, "bob", {}}, everyone, false},
        {"another user's primary group, listing the owner",
         {100, "users", {"ann"}},
         everyone,
         false},
        {"the owner's primary group, another user's too",
         {1000, "ann", {}},
         QList<ListedUser>{{1000, 1000}, {1003, 1000}},
         false},
        {"users unlisted: the owner's name and primary group",
         {1000, "ann", {}},
         std::nullopt,
         true},
        {"users unlisted: the same, listing the owner", {1000, "ann", {"ann"}}, std::nullopt, true},
        {"users unlisted: another name", {1000, "staff", {}}, std::nullopt, false},
        {"users unlisted: not the owner's primary group", {2000, "ann", {}}, std::nullopt, false},
        {"users unlisted: listing another member", {1000, "ann", {"bob"}}, std::nullopt, false},
        {"users unlisted: a group that lists the owner alone",
         {2000, "fonts", {"ann"}},
         std::nullopt,
         false},
        {"a listing without the owner: the owner's name and primary group",
         {1000, "ann", {}},
         withoutAnn,
         true},
        {"a listing without the owner: a group that lists the owner alone",
         {2000, "fonts", {"ann"}},
         withoutAnn,
         false},
        {"a listing without the owner: another name", {1000, "staff", {}}, withoutAnn, false},
    };
    const QList<bool> taker = takersDecisions(ann, cases);
    ASSERT_EQ(taker.size(), cases.size());
    for (qsizetype row = 0; row < cases.size(); ++row) {
        const GroupCase& c = cases[row];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Platform::isOwnersGroup(c.group, ann, c.users), c.owners) << "the program";
        EXPECT_EQ(taker[row], c.owners) << "the lock's taker";
    }
}
