#include "installer/installrun.h"

#include "installer/desktopentry.h"
#include "installer/filecopy.h"
#include "installer/notices.h"
#include "installer/shellrunner.h"
#include "installer/texlivecheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Module1 {

// The eight files the program has always shipped, in their order, then
// those this version's program reads from its folder as well.
const QStringList kSupportFiles = {
    u"README.txt"_s,     u"otfinst.py"_s,        u"Kernwicks.db"_s,  u"Exceptions.txt"_s,
    u"lmodernknu.pdf"_s, u"mt2test.pdf"_s,       u"mt2vitals.txt"_s, u"Kernwick.pdf"_s,
    u"kwkheader.mtx"_s,  u"mt2testfileMA.tex"_s, u"eps2png"_s,
};

QString defaultPrefix(const QString& home)
{
    return QDir(home).filePath(u".local"_s);
}

QString applicationFolder(const QString& prefix)
{
    return QDir(prefix).filePath(u"share/kernwick"_s);
}

namespace {

const QString kProgramName = u"kernwick"_s;
const QString kIconName = u"kernwick.svg"_s;
const QString kIncomplete = u"The installation is incomplete: a step failed."_s;
const QString kLogShows = u"The log file will show what was installed."_s;

// The characters a shell reads specially are escaped with a backslash.
QString shellPath(const QString& path)
{
    static const QString special = u" \t\n\"'\\$`!*?[]{}()<>|&;#~"_s;
    QString escaped;
    for (const QChar c : path) {
        if (special.contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

class InstallRun {
public:
    InstallRun(const InstallSetup& setup, Notices& notices)
        : m_setup(setup), m_notices(notices), m_appFolder(applicationFolder(setup.prefix))
    {}

    InstallOutcome run()
    {
        try {
            const QString started = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
            makeApplicationFolder();
            openLog(started);
            checkTexLive();
            makePersonalTree();
            copyImages();
            copySupportFiles();
            copyProgram();
            copyTds(m_texmfhome, u"TEXMFHOME"_s);
            copyTds(inApp(u"TDS"_s), shown(inApp(u"TDS"_s)));
            closeLog();
            // After a failed step the last word must not be "finished".
            m_notices.show(m_failures.isEmpty() ? u"Installation finished! "_s + kLogShows
                                                : incomplete() + u'\n' + kLogShows);
            m_notices.openLog(inApp(u"KWKInstall.txt"_s));
        } catch (const InstallerEnded&) {
            m_notices.show(incomplete());
            return InstallOutcome::Ended;
        }
        return m_failures.isEmpty() ? InstallOutcome::Finished
                                    : InstallOutcome::FinishedWithFailures;
    }

private:
    QString inApp(const QString& name) const { return QDir(m_appFolder).filePath(name); }
    QString fromInstaller(const QString& name) const
    {
        return QDir(m_setup.installerFolder).filePath(name);
    }

    // A path as texts show it: the home folder written "~".
    QString shown(const QString& path) const
    {
        const QString home = QDir::cleanPath(m_setup.home);
        if (path == home)
            return u"~"_s;
        if (path.startsWith(home + u'/'))
            return u"~"_s + path.mid(home.size());
        return path;
    }

    [[noreturn]] void end()
    {
        closeLog();
        throw InstallerEnded{};
    }

    // A line of the log, written to the file and handed to the notices.
    void log(const QString& line)
    {
        if (record(line))
            m_notices.logged(line);
    }

    // A failed step: recorded in the log file, and told once, with every
    // other failure, in the run's last message (a message box the user
    // closed cannot be pointed back to, and a terminal would get the line
    // twice, as a log line and as a message).
    void fail(const QString& text)
    {
        m_failures << text;
        record(text);
    }

    // The last message of a run that failed: what failed, each in a line.
    QString incomplete() const
    {
        return m_failures.isEmpty() ? kIncomplete : kIncomplete + u'\n' + m_failures.join(u'\n');
    }

    // Writes a line to the log file while it is open; whether it did.
    bool record(const QString& line)
    {
        if (!m_log.isOpen())
            return false;
        m_log.write((line + u'\n').toUtf8());
        m_log.flush();
        return true;
    }

    void closeLog() { m_log.close(); }

    // The application folder, which must be made, and its TDS folder.
    void makeApplicationFolder()
    {
        if (const int code = makeFolder(m_appFolder)) {
            fail(u"Error creating "_s + shown(m_appFolder) + u": "_s + numberedErrorText(code));
            throw InstallerEnded{};
        }
        makeFolder(inApp(u"TDS"_s));
    }

    // The log in the application folder, appended to by every run.
    void openLog(const QString& started)
    {
        m_log.setFileName(inApp(u"KWKInstall.txt"_s));
        if (const int code = openForAppending(m_log)) {
            fail(u"Cannot open the installer log "_s + shown(m_log.fileName()) + u": "_s +
                 errorText(code));
            throw InstallerEnded{};
        }
        log(QString());
        log(u"Starting new installer run at "_s + started);
    }

    // TeX Live on PATH, 2010 or later, and the TEXMFHOME it names: without
    // them the run ends.
    void checkTexLive()
    {
        if (!texLiveOnPath()) {
            fail(u"You must install a recent version of TeX Live before proceeding"_s);
            end();
        }
        const int year = texLiveYear(m_notices);
        if (year < 2010) {
            fail(u"TeX Live 2010 or later must be installed before proceeding"_s);
            end();
        }
        log(u"Most recent TeXLive year appears to be "_s + QString::number(year));
        m_texmfhome = texmfHome(m_notices);
        // Such a name is read back as two lines, the first naming a folder
        // beside the one meant.
        for (const auto& [name, path] :
             {std::pair{u"HOME"_s, m_setup.home}, std::pair{u"TEXMFHOME"_s, m_texmfhome}}) {
            if (path.contains(u'\n')) {
                fail(name + u" holds a line feed, and nothing is installed there: "_s + path);
                end();
            }
        }
        if (m_texmfhome.isEmpty()) {
            fail(u"kpsewhich names no TEXMFHOME: the personal tree cannot be made"_s);
            end();
        }
    }

    void makeTreeFolder(const QString& path, const QString& logged, const QString& failure)
    {
        if (QFileInfo(path).isDir())
            return;
        const int code = makeFolder(path);
        log(u"Trying to create "_s + logged);
        if (code != 0) {
            log(u"Failed"_s);
            fail(failure + numberedErrorText(code));
            end();
        }
    }

    // TEXMFHOME and the folders of it that Kernwick fills, each made when
    // missing.
    void makePersonalTree()
    {
        const QDir home(m_texmfhome);
        makeTreeFolder(m_texmfhome, shown(m_texmfhome), u"Error creating texmf:"_s);
        for (const QString& name : {u"tex"_s, u"web2c"_s, u"dvips"_s, u"fonts"_s})
            makeTreeFolder(home.filePath(name), shown(home.filePath(name)),
                           u"Error creating texmfdir/"_s + name + u": "_s);
        for (const QString& name : {u"latex"_s, u"fontinst"_s})
            makeTreeFolder(home.filePath(u"tex/"_s + name), shown(home.filePath(u"tex/"_s + name)),
                           u"Error creating texmfdir/tex/"_s + name + u": "_s);
        for (const QString& name : {u"latex"_s, u"fontinst"_s}) {
            const QString folder = home.filePath(u"tex/"_s + name + u"/kernwick"_s);
            makeTreeFolder(folder, shellPath(folder),
                           u"Error creating "_s + shellPath(folder) + u": "_s);
        }
    }

    // The application folder's img is made again from the installer's.
    void copyImages()
    {
        const QString images = inApp(u"img"_s);
        if (const int code = removeTree(images))
            fail(u"Error deleting "_s + shown(images) + u" :"_s + errorText(code));
        if (const int code = makeFolder(images))
            fail(u"Error creating "_s + shown(images) + u" :"_s + errorText(code));
        if (const int code = copyTopLevelFiles(fromInstaller(u"img"_s), images))
            fail(u"Error copyng img folder to "_s + shown(images) + u" :"_s + errorText(code));
    }

    void copyFailed(const QString& name, const QString& folder, int code)
    {
        fail(u"Error copying "_s + name + u" to "_s + shown(folder) + u": errorcode="_s +
             numberedErrorText(code));
    }

    // The support files: one missing beside the installer ends the run; the
    // copy in the application folder is replaced only by a complete one.
    void copySupportFiles()
    {
        for (const QString& name : kSupportFiles) {
            if (const int code = copyFileReplacing(fromInstaller(name), inApp(name))) {
                copyFailed(name, m_appFolder, code);
                end();
            }
            log(u"Copied "_s + name + u" to "_s + shown(m_appFolder) + u"/"_s);
        }
    }

    // The program, its icon and its desktop entry, below the prefix.
    void copyProgram()
    {
        const QString bin = QDir(m_setup.prefix).filePath(u"bin"_s);
        const QString program = QDir(bin).filePath(kProgramName);
        const bool replacing = QFileInfo::exists(program);
        int code = makeFolder(bin);
        if (code == 0)
            code = copyFileReplacing(fromInstaller(kProgramName), program);
        if (code != 0) {
            copyFailed(kProgramName, bin, code);
            return;
        }
        if (replacing)
            log(u"Deleted "_s + shown(program));
        log(u"Copied "_s + kProgramName + u" to "_s + shown(bin) + u"/"_s);

        const QString iconFolder =
            QDir(m_setup.prefix).filePath(u"share/icons/hicolor/scalable/apps"_s);
        const QString icon = QDir(iconFolder).filePath(kIconName);
        code = makeFolder(iconFolder);
        if (code == 0)
            code = copyFileReplacing(fromInstaller(kIconName), icon);
        if (code != 0) {
            copyFailed(kIconName, iconFolder, code);
            return;
        }
        const QString entryFolder = QDir(m_setup.prefix).filePath(u"share/applications"_s);
        code = makeFolder(entryFolder);
        if (code == 0)
            code = writeDesktopEntry(QDir(entryFolder).filePath(kDesktopEntryName), program, icon);
        if (code != 0) {
            copyFailed(kDesktopEntryName, entryFolder, code);
            return;
        }
        log(u"Copied "_s + kDesktopEntryName + u" to "_s + shown(entryFolder) + u"/"_s);
    }

    // The installer's TDS tree copied over target (TEXMFHOME, then the
    // application's TDS folder), named in texts as named.
    void copyTds(const QString& target, const QString& named)
    {
        const TreeCopyFailure failure = copyTreeOver(fromInstaller(u"TDS"_s), target);
        if (failure.code != 0) {
            fail(u"Error copying TDS folder to "_s + named + u": "_s + shown(failure.path) +
                 u": "_s +
                 (failure.linkInTheWay
                      ? u"a link is there where the TDS folder has a folder, and nothing is "
                        "written through it: remove the link and install again"_s
                      : numberedErrorText(failure.code)));
            return;
        }
        log(u"Copied TDS folder to "_s + named);
    }

    const InstallSetup& m_setup;
    Notices& m_notices;
    const QString m_appFolder;
    QString m_texmfhome;
    QFile m_log;
    QStringList m_failures; // the failed steps' texts, in order
};

} // namespace

InstallOutcome install(const InstallSetup& setup, Notices& notices)
{
    return InstallRun(setup, notices).run();
}

} // namespace Module1
