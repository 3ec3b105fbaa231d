#pragma once
#include "platform/chain.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFile;
class QIODevice;
struct stat;

namespace Platform {

// The statuses with which root's step in a job's folder ends when its own
// check refuses what it was to read (WorkFolder::rootStep): the folder, or a
// file in it, is no longer what the program made or wrote. The chain stops
// there, before anything is put in place or enabled.
inline constexpr int kRootRefusedFolder = 90;
inline constexpr int kRootRefusedFile = 91;
// Whether a chain that ended with status was stopped by root's own check
// (one of the statuses above).
bool isRootRefusal(int status);

// A file the program wrote into a job's folder, as it was when written: its
// name there (plain names joined by "/") and its device and inode, which
// root compares before it reads the file (WorkFolder::rootStep).
struct WrittenFile {
    QString name;
    quint64 device = 0;
    quint64 inode = 0;
};

// Makes a new folder "tmp" + seven random digits inside parent. The folder is
// created exclusively: an existing name is never reused. It is the user's
// alone (0700), whatever the umask: what the program stages in it is
// installed, as root for a system tree, and the modes of what is made inside
// come from the umask, an archive or a copy, so no other user may enter it.
// Returns its absolute path, or the empty string when parent is not a
// writable folder or the mode could not be set.
QString makeWorkFolder(const QString& parent);
// The same, named prefix + a number of that many digits (1 to 9) that does
// not begin with 0.
QString makeWorkFolder(const QString& parent, const QString& prefix, int digits);

// A folder the program made for its own files, as it was made: its device
// and inode tell it from another folder, or a link, that later took its name.
// The same for a folder the program writes in but did not make (Documents
// itself, where a job log lies: jobParent), as it was when checked.
class WorkFolder {
public:
    WorkFolder() = default;
    // The handle of the folder at path (absolute) with the device and inode
    // it had when it was made (made) or checked: for the functions that make
    // or check one. native is the folder's own path as the file system holds
    // it, when path cannot name it as text (bytes of no UTF-8 in its real
    // name): path then leads to it through a link, and every check reads
    // native and that path leads there still; "" for path itself.
    WorkFolder(QString path, quint64 device, quint64 inode, bool made = true,
               QByteArray native = {});

    // Whether no folder is held (none was made, or it was refused).
    bool isNull() const { return m_path.isEmpty(); }
    // The path for a text shown to the user or a dialog's starting folder:
    // nothing is read, run or written through it.
    QString shownPath() const { return m_path; }

    // Why path no longer names the folder that was made, for the user: it
    // names the folder and what changed (gone, a link, another folder; for a
    // folder made, its owner no longer the program's user or its modes no
    // longer 0700; for one checked, users other than its owner now allowed
    // to write to it) and says that nothing in it is used. "" while it is
    // still that folder.
    QString replaced() const;

    // Every use of the folder by a later step goes through these: each
    // checks first that it is still the folder (replaced) and, when it is
    // not, tells the user why and gives nothing.
    //
    // The folder's path, for a program that runs there or reads what is in
    // it (its working folder, or the folder named on its command line); "".
    QString checkedPath() const;
    // The path of name in it (plain names joined by "/", nothing climbing
    // out), for the same; "".
    QString checkedFilePath(const QString& name) const;
    // The names of the entries in it that match filters (as QDir::entryList
    // takes them); nullopt.
    std::optional<QStringList> checkedEntries(const QStringList& filters) const;
    // Removes the file name (a plain name) of the folder, through the folder
    // opened as openJobFile opens it; false when it is no longer the folder
    // or the file could not be removed. A missing file is no failure.
    bool removeFile(const QString& name) const;
    // Removes the folder with everything in it. What took its place is left
    // as it is, without a word: the end of a job removes its folder, and a
    // step that used it has told the user. A folder the program checked
    // without making it (jobParent) is never removed. False when nothing
    // was removed.
    bool remove() const;
    // command, a step that root runs in the folder (its names relative to
    // it), behind a check that root makes itself right before: root enters
    // the folder and runs command only when device and inode (for a folder
    // made, also owner and modes) are the handle's, so that a folder put in
    // its place while the password was asked is refused there. No user-side
    // check is made here: the step runs later. The text is a privileged
    // step ("/usr/bin/sudo /bin/sh -c ...").
    QString rootStep(const QString& command) const;
    // The same for a step that reads file, a file the program wrote in the
    // folder: in the same step root opens what stands at its name without
    // following a link, reading or waiting, checks that it is still a plain
    // file of the program's user with the device and inode recorded, and only
    // then opens that file to read (a small program of python3's, handed over
    // as text). command then runs with that descriptor, given the path
    // through which it reads it ("/dev/fd/N"); it never names the file
    // itself. A file found changed ends the step with kRootRefusedFile at
    // once, a folder found changed with kRootRefusedFolder.
    QString rootStep(const WrittenFile& file,
                     const std::function<QString(const QString& path)>& command) const;
    // The identity of the file name (plain names joined by "/") that the
    // program, or a program it ran, has just written in the folder, for a
    // step of root's that reads it (rootStep): looked at through the folder
    // opened checked, following no link. Nothing, with refusal telling the
    // user why, when the folder is no longer the one of the handle or the
    // file is not a plain file of the program's user.
    std::optional<WrittenFile> writtenFile(const QString& name, QString* refusal) const;
    // Why root refused, for a chain that ended with status: naming the
    // folder and, for kRootRefusedFile, file (its name in the folder), as
    // the user is shown names another process may have chosen. "" for any
    // status but those of root's refusals.
    QString rootRefusal(int status, const QString& file = {}) const;
    // chain, whose steps of root's (rootStep) run in the folder and read
    // file (when given), telling rootRefusal for each status of root's.
    Chain toldRootRefusals(Chain chain, const QString& file = {}) const;
    // Opens the folder itself by descriptor, not through a link, only while
    // it is still the folder (replaced): the descriptor, which the caller
    // closes, or -1 with refusal telling the user why.
    int openChecked(QString* refusal) const;

private:
    // What changed in the folder, as lstat or fstat gives it now; "" for
    // nothing.
    QString changeIn(const struct stat& status) const;
    // "" unless path leads to the folder through a link (native) and no
    // longer leads to it.
    QString pathChange() const;
    // The user's text for change ("" for none).
    QString replacedBy(const QString& change) const;

    QString m_path;
    // The path that every check reads (openChecked, replaced).
    QByteArray m_native;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    // False for a folder the program found and checked instead of making it.
    bool m_made = true;
};

// Whether folder is still the folder that was made; when it is not, the
// user is told why (WorkFolder::replaced).
bool checkWorkFolder(const WorkFolder& folder);

// Makes a work folder as makeWorkFolder does, for a job that later runs or
// reads what it puts there: nothing is made in a parent that users other
// than its owner may write to (othersMayWrite), since they could put a
// folder of their own in its place. refusal then tells the user why, which
// folder it is, its owner and modes and what would make it safe. An empty
// path when nothing was made; refusal is "" when the folder could not be
// made for another reason.
WorkFolder makeJobFolder(const QString& parent, QString* refusal);
WorkFolder makeJobFolder(const QString& parent, const QString& prefix, int digits,
                         QString* refusal);
// The same; when nothing was made the user is told why: the refusal, or else
// failure (which names the folder).
WorkFolder makeJobFolder(const QString& parent, const QString& failure);
// The same in a folder the gateway handed out (documents, jobParent), only
// while it is still that folder; refusal otherwise says what changed
// (WorkFolder::replaced).
WorkFolder makeJobFolder(const WorkFolder& parent, QString* refusal);
WorkFolder makeJobFolder(const WorkFolder& parent, const QString& prefix, int digits,
                         QString* refusal);
WorkFolder makeJobFolder(const WorkFolder& parent, const QString& failure);

// A folder the program writes in without making it (Documents, for the job
// log that lies there), checked as makeJobFolder checks its parent: refused,
// with refusal telling why as makeJobFolder tells it, when users other than
// its owner may write to it (othersMayWrite). A link given as folder (the
// user's Documents may be one) is resolved once, here: the handle holds the
// folder it led to, and a link put in that folder's place later is refused
// at its next use. The folder is found by its bytes: one whose real name is
// no text (bytes of no UTF-8) is held by them and keeps folder's path as
// its path (WorkFolder's native). Otherwise its handle, for the later steps to check as
// they check a work folder's. An empty path when it is refused or cannot be
// looked at; refusal is "" when it is no folder.
WorkFolder jobParent(const QString& folder, QString* refusal);

// Documents as the gateway hands it to a job: the user's Documents folder
// (documentsFolder, which gives its path only for dialogs and texts) held
// as jobParent holds it. An empty path when it is refused (refusal says
// why) or is no folder (refusal "").
WorkFolder documents(QString* refusal);
// The same; when nothing is handed out the user is told why: the refusal, or
// else failure with "%1" replaced by Documents' path.
WorkFolder documents(const QString& failure);
// A new job folder in Documents (makeJobFolder); when nothing was made the
// user is told why: the refusal, or else failure with "%1" replaced by
// Documents' path.
WorkFolder makeDocumentsJobFolder(const QString& failure);
// The same, with refusal telling why nothing was made ("" for a failure
// other than a refusal).
WorkFolder makeDocumentsJobFolder(QString* refusal);

// How openJobFile opens a file of a job's folder.
enum class JobFile {
    Read,   // an existing file, for reading
    New,    // a file that must not exist yet
    Append, // appended to, made when missing
};

// Opens the file name (a plain name: isPlainPathComponent) in folder, only
// while folder is still the folder it was (WorkFolder::replaced) and never
// through a link: folder is opened by descriptor and checked to be the one
// of the handle, the file in it without following a link at its name; what
// is opened must be a plain file of the program's user. A file made is given
// permissions (less what the umask takes). On success file is open on it
// (WriteOnly or, for Read, ReadOnly; closing it closes the descriptor) and
// refusal is ""; otherwise refusal tells the user which file and why nothing
// is read from or written to it.
bool openJobFile(const WorkFolder& folder, const QString& name, JobFile mode, QFile* file,
                 QString* refusal, int permissions = 0644);
// The same; the refusal is shown to the user.
bool openJobFile(const WorkFolder& folder, const QString& name, JobFile mode, QFile* file,
                 int permissions = 0644);
// Writes bytes as folder's file name, checked as openJobFile checks it, and
// atomically: a temporary file made in the folder opened, written, synced
// and renamed over the name, so that whatever had the name (a link or a FIFO
// too, never followed or opened; not a folder) stays whole until the new
// file takes its place, and a failed write leaves it as it was with nothing
// beside it. The file is made with permissions (less what the umask takes).
// False with refusal telling why when it could not, with the system's reason
// for a failed write.
bool writeJobFile(const WorkFolder& folder, const QString& name, const QByteArray& bytes,
                  QString* refusal, int permissions = 0644);
// The same; the refusal is shown to the user.
bool writeJobFile(const WorkFolder& folder, const QString& name, const QByteArray& bytes,
                  int permissions = 0644);
// writeJobFile for a file that root reads later: the file as it was written
// (WorkFolder::rootStep); nothing, with refusal telling why, when it could
// not be written.
std::optional<WrittenFile> writeRecordedJobFile(const WorkFolder& folder, const QString& name,
                                                const QByteArray& bytes, QString* refusal,
                                                int permissions = 0644);
// The same for contents made piece by piece: writer writes them and returns
// false when a write failed.
std::optional<WrittenFile> writeRecordedJobFile(const WorkFolder& folder, const QString& name,
                                                const std::function<bool(QIODevice&)>& writer,
                                                QString* refusal, int permissions = 0644);
// Copies the file source (read as it is, following a link to it) into
// folder as name through writeJobFile; false with refusal telling why when
// source cannot be read or the copy written.
bool copyJobFile(const QString& source, const WorkFolder& folder, const QString& name,
                 QString* refusal, int permissions = 0644);

// A work folder's files are written plainly, replacing a file of the same
// name: the next step of the run reads them, so they are not forced to the
// disk first as the atomic writer and QFile::copy do. False when the file
// cannot be written (or the source read).
bool writeWorkFile(const QString& path, const QByteArray& bytes);
// The copy keeps the source's permissions.
bool copyWorkFile(const QString& from, const QString& to);

} // namespace Platform
