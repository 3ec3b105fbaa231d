// The installation run, end to end: the staged installer folder, run in batch
// mode with a temporary HOME and PREFIX whose names hold blanks and quotes.
#include "installer/installrun.h"

#include "tests/kit/umask.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Every entry below root but the skipped folders, links not followed: a
// link with its target, a file with its contents' checksum and time.
QStringList everythingBelow(const QString& root, const QStringList& skipped)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (std::any_of(skipped.cbegin(), skipped.cend(), [&entry](const QString& folder) {
                return entry.filePath() == folder || entry.filePath().startsWith(folder + u'/');
            }))
            continue;
        QString line = entry.filePath();
        if (entry.isSymLink())
            line += u" -> "_s + entry.symLinkTarget();
        else if (entry.isFile())
            line += u' ' + QString::number(entry.lastModified().toMSecsSinceEpoch()) + u' ' +
                    QString::fromLatin1(QCryptographicHash::hash(contents(entry.filePath()),
                                                                 QCryptographicHash::Sha1)
                                            .toHex());
        lines << line;
    }
    lines.sort();
    return lines;
}

// The permission bits of path, a link's own.
int modeOf(const QString& path)
{
    return int(std::filesystem::symlink_status(path.toStdString()).permissions());
}

// Root and each entry below it whose mode is not the one wanted gives it, a
// line each: "PATH MODE", the mode in octal; "" when every mode is right.
std::string wrongModes(const QString& root, const std::function<int(const QFileInfo&)>& wanted)
{
    QStringList wrong;
    const auto check = [&wrong, &wanted](const QString& path) {
        if (const int mode = modeOf(path); mode != wanted(QFileInfo(path)))
            wrong << path + u' ' + QString::number(mode, 8);
    };
    check(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        check(it.next());
    return wrong.join(u'\n').toStdString();
}

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

class InstallRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        installer = m_root.filePath(u"installer 'folder'"_s);
        home = m_root.filePath(u"home \"dir\" x"_s);
        prefix = m_root.filePath(u"pre fix 'p'"_s);
        QDir().mkpath(home);
        QProcess copy;
        copy.start(u"cp"_s, {u"-a"_s, QStringLiteral(KERNWICK_INSTALLER_FOLDER), installer});
        ASSERT_TRUE(copy.waitForFinished());
        ASSERT_EQ(copy.exitCode(), 0);
        appFolder = Module1::applicationFolder(prefix);
        texmfhome = QDir(home).filePath(u"texmf"_s);
    }

    Result run(const QString& path = qEnvironmentVariable("PATH"),
               const QList<QPair<QString, QString>>& variables = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        env.insert(u"PATH"_s, path);
        for (const QString& name : {u"KERNWICK_APPDIR"_s, u"TEXMFHOME"_s, u"TEXMFVAR"_s})
            env.remove(name);
        for (const auto& [name, value] : variables)
            env.insert(name, value);
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(m_root.path());
        process.start(QDir(installer).filePath(u"kernwick-installer"_s),
                      {u"--batch"_s, u"--prefix"_s, prefix});
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    QString log() const
    {
        return QString::fromUtf8(contents(QDir(appFolder).filePath(u"KWKInstall.txt"_s)));
    }

    // A stand-in program first on PATH.
    QString pathWith(const QString& name, const QByteArray& script)
    {
        const QString bin = m_root.filePath(u"stand-ins"_s);
        writeText(QDir(bin).filePath(name), "#!/bin/sh\n" + script);
        QFile::setPermissions(QDir(bin).filePath(name),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return bin + u':' + qEnvironmentVariable("PATH");
    }

    QTemporaryDir m_root;
    QString installer, home, prefix, appFolder, texmfhome;
};

TEST_F(InstallRunTest, FirstRunLaysOutEverythingAndASecondRunUpdatesIt)
{
    const Result first = run();
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.err);

    const QString program = QDir(prefix).filePath(u"bin/kernwick"_s);
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_EQ(contents(program), contents(QDir(installer).filePath(u"kernwick"_s)));
    for (const QString& name : Module1::kSupportFiles)
        EXPECT_EQ(contents(QDir(appFolder).filePath(name)),
                  contents(QDir(installer).filePath(name)))
            << qPrintable(name);
    // The preview runs eps2png from the application folder: it keeps its mode.
    const auto mode =
        std::filesystem::status(QDir(appFolder).filePath(u"eps2png"_s).toStdString()).permissions();
    EXPECT_EQ(mode, std::filesystem::perms(0755));
    EXPECT_EQ(filesBelow(QDir(appFolder).filePath(u"img"_s)),
              filesBelow(QDir(installer).filePath(u"img"_s)));
    EXPECT_EQ(filesBelow(QDir(appFolder).filePath(u"TDS"_s)),
              filesBelow(QDir(installer).filePath(u"TDS"_s)));
    for (const QString& file : filesBelow(QDir(installer).filePath(u"TDS"_s)))
        EXPECT_TRUE(QFileInfo::exists(QDir(texmfhome).filePath(file))) << qPrintable(file);
    for (const QString& folder :
         {u"tex/latex/kernwick"_s, u"tex/fontinst/kernwick"_s, u"web2c"_s, u"dvips"_s, u"fonts"_s})
        EXPECT_TRUE(QFileInfo(QDir(texmfhome).filePath(folder)).isDir()) << qPrintable(folder);

    const QString firstLog = log();
    static const QRegularExpression header(
        u"^\\nStarting new installer run at \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\n"_s);
    EXPECT_TRUE(header.match(firstLog).hasMatch()) << qPrintable(firstLog);
    EXPECT_EQ(firstLog.count(u"\nTrying to create "_s), 9) << qPrintable(firstLog);
    EXPECT_TRUE(firstLog.contains(u"\nTrying to create ~/texmf/web2c\n"_s));
    EXPECT_TRUE(firstLog.contains(u"\nMost recent TeXLive year appears to be 20"_s));
    EXPECT_TRUE(firstLog.contains(u"\nCopied TDS folder to TEXMFHOME\n"_s));
    // The eight files of old in their order, the program's own additions after them.
    const QStringList supportOrder = {
        u"README.txt"_s,     u"otfinst.py"_s,        u"Kernwicks.db"_s,  u"Exceptions.txt"_s,
        u"lmodernknu.pdf"_s, u"mt2test.pdf"_s,       u"mt2vitals.txt"_s, u"Kernwick.pdf"_s,
        u"kwkheader.mtx"_s,  u"mt2testfileMA.tex"_s, u"eps2png"_s};
    QStringList copied;
    for (const QString& line : firstLog.split(u'\n')) {
        if (const QString name = line.section(u' ', 1, 1);
            line.startsWith(u"Copied "_s) && supportOrder.contains(name))
            copied << name;
    }
    EXPECT_EQ(copied, supportOrder);
    EXPECT_EQ(first.out, firstLog) << "batch mode prints the log's lines";

    const QString entry = QDir(prefix).filePath(u"share/applications/kernwick.desktop"_s);
    ASSERT_TRUE(QFileInfo::exists(entry));
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {entry});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().constData();
        EXPECT_TRUE(validate.readAll().isEmpty());
    }

    // What the user keeps: files of TEXMFHOME the TDS tree does not hold. What
    // goes: pictures the installer no longer brings.
    writeText(QDir(texmfhome).filePath(u"tex/latex/mine.sty"_s), "mine");
    writeText(QDir(appFolder).filePath(u"img/stale.png"_s), "old");

    const Result second = run();
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.err);
    const QString secondLog = log();
    ASSERT_TRUE(secondLog.startsWith(firstLog));
    const QString added = secondLog.mid(firstLog.size());
    EXPECT_TRUE(header.match(added).hasMatch()) << qPrintable(added);
    EXPECT_FALSE(added.contains(u"Trying to create"_s));
    EXPECT_TRUE(added.contains(u"\nDeleted "_s + QDir(prefix).filePath(u"bin/kernwick"_s) + u'\n'))
        << qPrintable(added);
    EXPECT_EQ(contents(QDir(texmfhome).filePath(u"tex/latex/mine.sty"_s)), "mine");
    EXPECT_FALSE(QFileInfo::exists(QDir(appFolder).filePath(u"img/stale.png"_s)));
}

// TEXMFHOME's folders and the TDS tree are a TeX tree's, whatever the umask
// and the modes of the installer's files: folders u=rwx,go=rx, files
// u=rw,go=r (u=rwx,go=rx for one that someone may run), as every install
// gives them. Below the application's TDS folder alike.
TEST_F(InstallRunTest, TheTreeGetsATreesModesWhateverTheUmask)
{
    const QString tds = QDir(installer).filePath(u"TDS/tex/latex/kernwick"_s);
    writeText(tds + u"/sub/private.sty"_s, "private");
    writeText(tds + u"/open.sty"_s, "open");
    writeText(tds + u"/run.sh"_s, "#!/bin/sh\n");
    const std::string native = tds.toStdString();
    for (const auto& [path, mode] :
         {std::pair{native + "/sub/private.sty", 0600}, std::pair{native + "/sub", 0700},
          std::pair{native + "/open.sty", 0666}, std::pair{native + "/run.sh", 0700}})
        ASSERT_EQ(::chmod(path.c_str(), mode_t(mode)), 0) << path;
    for (const mode_t mask : {mode_t(077), mode_t(000)}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        QDir(prefix).removeRecursively();
        QDir(texmfhome).removeRecursively();
        Result result;
        {
            const Umask umask(mask);
            result = run();
        }
        ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
        const auto wanted = [](const QFileInfo& entry) {
            return entry.isDir() || entry.fileName() == u"run.sh"_s ? 0755 : 0644;
        };
        for (const QString& tree : {texmfhome, QDir(appFolder).filePath(u"TDS"_s)})
            EXPECT_EQ(wrongModes(tree, wanted), "");
        EXPECT_TRUE(
            QFileInfo::exists(QDir(texmfhome).filePath(u"tex/latex/kernwick/sub/private.sty"_s)));
    }
}

// Below the prefix, what the installer makes or writes is readable by every
// user and writable by its owner alone, whatever the umask and the modes of
// the installer's own files (here as an archive unpacked under umask 000
// leaves them): folders and programs u=rwx,go=rx, other files u=rw,go=r.
// The user's own folders it installs into (~/.local, ~/.local/share) keep
// their modes; files left writable by all (as an older installer left them
// under umask 000) get the modes again when a run rewrites them, the log it
// appends to among them.
TEST_F(InstallRunTest, ThePrefixGetsAProgramsModesWhateverTheUmask)
{
    const QString share = QDir(prefix).filePath(u"share"_s);
    const QString program = QDir(prefix).filePath(u"bin/kernwick"_s);
    const QStringList programs = {program, QDir(appFolder).filePath(u"eps2png"_s)};
    QStringList written = {program, QDir(share).filePath(u"applications/kernwick.desktop"_s),
                           QDir(share).filePath(u"icons/hicolor/scalable/apps/kernwick.svg"_s),
                           QDir(appFolder).filePath(u"KWKInstall.txt"_s)};
    for (const QString& name : Module1::kSupportFiles)
        written << QDir(appFolder).filePath(name);
    for (const QString& file : filesBelow(QDir(installer).filePath(u"img"_s)))
        written << QDir(appFolder).filePath(u"img/"_s + file);
    for (const QString& file : filesBelow(installer)) {
        const QString path = QDir(installer).filePath(file);
        const mode_t mode = QFileInfo(path).isExecutable() ? 0777 : 0666;
        ASSERT_EQ(::chmod(path.toStdString().c_str(), mode), 0) << qPrintable(path);
    }
    const struct {
        const char* name;
        QList<QPair<QString, int>> userFolders; // there before the run, with their modes
    } cases[] = {
        {"a new prefix", {}},
        {"the user's folders", {{prefix, 0700}, {share, 0751}}},
    };
    for (const mode_t mask : {mode_t(000), mode_t(077)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE("umask " + std::to_string(mask) + ", " + c.name);
            QDir(prefix).removeRecursively();
            for (const auto& [folder, mode] : c.userFolders) {
                ASSERT_TRUE(QDir().mkpath(folder));
                ASSERT_EQ(::chmod(folder.toStdString().c_str(), mode_t(mode)), 0);
            }
            const auto wanted = [&c, &programs](const QFileInfo& entry) {
                for (const auto& [folder, mode] : c.userFolders)
                    if (entry.filePath() == folder)
                        return mode;
                return entry.isDir() || programs.contains(entry.filePath()) ? 0755 : 0644;
            };
            for (const char* round : {"first run", "run over files writable by all"}) {
                SCOPED_TRACE(round);
                Result result;
                {
                    const Umask umask(mask);
                    result = run();
                }
                ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
                for (const QString& file : written)
                    EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(file);
                EXPECT_EQ(wrongModes(prefix, wanted), "");
                for (const QString& file : filesBelow(prefix))
                    ASSERT_EQ(::chmod(QDir(prefix).filePath(file).toStdString().c_str(), 0666), 0);
            }
        }
    }
}

TEST_F(InstallRunTest, TexLiveMissingOrTooOldEndsTheRun)
{
    const Result old = run(pathWith(u"tex"_s, "echo 'TeX 3.141592653 (TeX Live 2009)'\n"));
    EXPECT_EQ(old.exitCode, 1);
    EXPECT_TRUE(old.err.contains(u"TeX Live 2010 or later must be installed before proceeding"_s));
    EXPECT_TRUE(
        log().contains(u"\nTeX Live 2010 or later must be installed before proceeding\n"_s));
    EXPECT_FALSE(QFileInfo::exists(texmfhome));

    QDir(prefix).removeRecursively();
    const Result none = run(u"/nonexistent"_s);
    EXPECT_EQ(none.exitCode, 1);
    const QString text = u"You must install a recent version of TeX Live before proceeding"_s;
    EXPECT_TRUE(none.err.contains(text));
    EXPECT_TRUE(log().endsWith(u'\n' + text + u'\n')) << qPrintable(log());
    EXPECT_TRUE(QFileInfo(QDir(appFolder).filePath(u"TDS"_s)).isDir());
    EXPECT_FALSE(QFileInfo::exists(QDir(prefix).filePath(u"bin"_s)));
    EXPECT_FALSE(QFileInfo::exists(texmfhome));
}

// The oldest TeX Live accepted: 2010 passes where 2009 (above) ends the run.
TEST_F(InstallRunTest, TexLive2010IsAccepted)
{
    const Result result = run(pathWith(u"tex"_s, "echo 'TeX 3.1415926 (TeX Live 2010)'\n"));
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    EXPECT_FALSE(result.err.contains(u"or later must be installed"_s));
    EXPECT_TRUE(log().contains(u"\nMost recent TeXLive year appears to be 2010\n"_s))
        << qPrintable(log());
    EXPECT_TRUE(QFileInfo(QDir(texmfhome).filePath(u"web2c"_s)).isDir());
}

TEST_F(InstallRunTest, MissingSupportFileEndsTheRunAndKeepsTheOldCopy)
{
    ASSERT_EQ(run().exitCode, 0);
    const QString old = QDir(appFolder).filePath(u"Exceptions.txt"_s);
    writeText(old, "the old copy\n");
    QFile::remove(QDir(installer).filePath(u"Exceptions.txt"_s));
    const QString before = log();

    const Result result = run();
    EXPECT_EQ(result.exitCode, 1);
    const QString text = u"Error copying Exceptions.txt to "_s + appFolder +
                         u": errorcode=2 (No such file or directory)"_s;
    EXPECT_TRUE(result.err.contains(text)) << qPrintable(result.err);
    EXPECT_EQ(contents(old), "the old copy\n");
    const QString added = log().mid(before.size());
    EXPECT_TRUE(added.endsWith(text + u'\n')) << qPrintable(added);
    EXPECT_FALSE(added.contains(u"Copied kernwick"_s));
}

TEST_F(InstallRunTest, MissingTdsCopiesNothingFromElsewhere)
{
    QDir(QDir(installer).filePath(u"TDS"_s)).removeRecursively();
    writeText(m_root.filePath(u"stray.tex"_s), "stray");
    const Result result = run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(u"Error copying TDS folder to TEXMFHOME"_s));
    EXPECT_TRUE(log().contains(u"\nError copying TDS folder to TEXMFHOME: "_s +
                               QDir(installer).filePath(u"TDS"_s) +
                               u": 2 (No such file or directory)\n"_s))
        << qPrintable(log());
    EXPECT_EQ(filesBelow(texmfhome), QStringList());
    // The rest of the run is done.
    EXPECT_TRUE(log().contains(u"\nCopied kernwick to "_s));
}

// Whether a failed step ends the run or lets it go on, the last thing the
// user reads says that the installation is incomplete, never "finished", and
// names what failed: the failure is told once (not as a log line on standard
// output and again as a message) and the log file keeps it.
TEST_F(InstallRunTest, AfterAFailedStepTheLastMessageSaysIncompleteAndWhatFailed)
{
    const struct {
        const char* name;
        const char* removed; // from the installer folder
        QString failure;
        bool goesOn;
    } cases[] = {
        {"the tree is missing", "TDS",
         u"Error copying TDS folder to TEXMFHOME: "_s + QDir(installer).filePath(u"TDS"_s) +
             u": 2 (No such file or directory)"_s,
         true},
        {"the pictures are missing", "img",
         u"Error copyng img folder to "_s + QDir(appFolder).filePath(u"img"_s) +
             u" :No such file or directory"_s,
         true},
        {"a support file is missing", "Exceptions.txt",
         u"Error copying Exceptions.txt to "_s + appFolder +
             u": errorcode=2 (No such file or directory)"_s,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString removed = QDir(installer).filePath(QString::fromLatin1(c.removed));
        const QString away = m_root.filePath(u"away"_s);
        ASSERT_TRUE(QDir().rename(removed, away));
        QDir(prefix).removeRecursively();
        const Result result = run();
        ASSERT_TRUE(QDir().rename(away, removed));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_FALSE(result.err.contains(u"Installation finished"_s)) << qPrintable(result.err);
        EXPECT_FALSE(result.out.contains(c.failure)) << qPrintable(result.out);
        EXPECT_EQ(result.err.count(c.failure), 1) << qPrintable(result.err);
        const QString last = result.err.mid(
            result.err.indexOf(u"The installation is incomplete: a step failed.\n"_s));
        EXPECT_TRUE(last.startsWith(u"The installation is incomplete"_s)) << qPrintable(result.err);
        EXPECT_TRUE(last.contains(u'\n' + c.failure + u'\n')) << qPrintable(result.err);
        EXPECT_EQ(last.endsWith(u"\nThe log file will show what was installed.\n"_s), c.goesOn);
        EXPECT_TRUE(log().contains(u'\n' + c.failure + u'\n')) << qPrintable(log());
    }
}

TEST_F(InstallRunTest, TheInstalledProgramFindsItsFilesAndTexFindsTheTree)
{
    ASSERT_EQ(run().exitCode, 0);
    const QString probe = QDir(prefix).filePath(u"bin/appfolder-probe"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KERNWICK_APPFOLDER_PROBE), probe));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"KERNWICK_APPDIR"_s);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(probe, {});
    ASSERT_TRUE(process.waitForFinished());
    const QString found = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    EXPECT_EQ(found, appFolder);
    for (const QString& name : Module1::kSupportFiles)
        EXPECT_TRUE(QFileInfo::exists(QDir(found).filePath(name))) << qPrintable(name);

    env.insert(u"HOME"_s, home);
    env.remove(u"TEXMFHOME"_s);
    for (const QString& file : filesBelow(QDir(installer).filePath(u"TDS"_s))) {
        if (!file.startsWith(u"tex/"_s))
            continue;
        QProcess kpsewhich;
        kpsewhich.setProcessEnvironment(env);
        kpsewhich.start(u"kpsewhich"_s, {QFileInfo(file).fileName()});
        ASSERT_TRUE(kpsewhich.waitForFinished());
        EXPECT_EQ(QString::fromLocal8Bit(kpsewhich.readAllStandardOutput()).trimmed(),
                  QDir(texmfhome).filePath(file));
    }
}

} // namespace

// Links in the installer's TDS folder, to a file and to a folder in HOME, are
// copied as links: what they lead to is neither read nor written, and nothing
// outside the two trees changes.
TEST_F(InstallRunTest, LinksInTheTdsAreCopiedAsLinks)
{
    writeText(QDir(home).filePath(u".profile"_s), "mine");
    const QString tds = QDir(installer).filePath(u"TDS/tex/latex/kernwick"_s);
    ASSERT_TRUE(QFile::link(QDir(home).filePath(u".profile"_s), tds + u"/profile.sty"_s));
    ASSERT_TRUE(QFile::link(home, tds + u"/home"_s));
    const QStringList skipped{texmfhome, prefix};
    const QStringList before = everythingBelow(m_root.path(), skipped);

    const Result result = run();
    ASSERT_EQ(result.exitCode, 0) << qPrintable(result.err);
    for (const QString& tree : {texmfhome, QDir(appFolder).filePath(u"TDS"_s)}) {
        const QFileInfo file(QDir(tree).filePath(u"tex/latex/kernwick/profile.sty"_s));
        EXPECT_TRUE(file.isSymLink()) << qPrintable(file.filePath());
        EXPECT_EQ(file.symLinkTarget(), QDir(home).filePath(u".profile"_s));
        EXPECT_TRUE(QFileInfo(QDir(tree).filePath(u"tex/latex/kernwick/home"_s)).isSymLink());
    }
    EXPECT_EQ(everythingBelow(m_root.path(), skipped), before);
}

// Where the TDS folder has a folder and TEXMFHOME holds a link of that name
// (an earlier tree's, or the user's), nothing is written through the link;
// where it holds a file, the folder cannot be made. Either failure names the
// path and the reason, and nothing outside the two trees changes.
TEST_F(InstallRunTest, ACopyThatCannotMakeAFolderNamesItAndWritesNothingThroughALink)
{
    const QString tds = QDir(installer).filePath(u"TDS/tex/latex/kernwick/sub"_s);
    writeText(tds + u"/kwk.sty"_s, "ours");
    const QString outside = QDir(home).filePath(u"elsewhere"_s);
    writeText(outside + u"/kept.sty"_s, "theirs");
    const QString there = QDir(texmfhome).filePath(u"tex/latex/kernwick/sub"_s);
    const struct {
        const char* name;
        std::function<bool()> arrange;
        QString reason;
    } cases[] = {
        {"a link to a folder outside", [&] { return QFile::link(outside, there); },
         u"a link is there where the TDS folder has a folder, and nothing is written through "
         "it: remove the link and install again"_s},
        {"a file", [&] { return QFile(there).open(QIODevice::WriteOnly); }, u"17 (File exists)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(texmfhome).removeRecursively();
        QDir().mkpath(QFileInfo(there).path());
        ASSERT_TRUE(c.arrange());
        const QStringList skipped{texmfhome, prefix};
        const QStringList before = everythingBelow(m_root.path(), skipped);
        const Result result = run();
        EXPECT_EQ(result.exitCode, 1);
        const QString failure =
            u"Error copying TDS folder to TEXMFHOME: ~/texmf/tex/latex/kernwick/sub: "_s + c.reason;
        EXPECT_EQ(result.err.count(failure), 1) << qPrintable(result.err);
        EXPECT_TRUE(log().contains(u'\n' + failure + u'\n')) << qPrintable(log());
        EXPECT_EQ(everythingBelow(m_root.path(), skipped), before);
        EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{u"kept.sty"_s});
        // The application's copy of the tree has no such entry and is whole.
        EXPECT_EQ(contents(QDir(appFolder).filePath(u"TDS/tex/latex/kernwick/sub/kwk.sty"_s)),
                  "ours");
    }
}

// A HOME or TEXMFHOME whose name holds a line feed is read back as two lines,
// the first naming a folder beside it: the run ends before it writes there.
TEST_F(InstallRunTest, AHomeOrTexmfhomeWithALineFeedEndsTheRun)
{
    const QString split = m_root.filePath(u"two\nlines"_s);
    QDir().mkpath(split);
    const struct {
        QString variable;
        QString home;
        QString texmfhome; // "" leaves kpsewhich its default
    } cases[] = {
        {u"HOME"_s, split, {}},
        {u"TEXMFHOME"_s, home, split + u"/texmf"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable.toStdString());
        QDir(prefix).removeRecursively();
        const QStringList before = everythingBelow(m_root.path(), {prefix});
        QList<QPair<QString, QString>> variables{{u"HOME"_s, c.home}};
        if (!c.texmfhome.isEmpty())
            variables.append({u"TEXMFHOME"_s, c.texmfhome});
        const Result result = run(qEnvironmentVariable("PATH"), variables);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(c.variable + u" holds a line feed, and nothing is "
                                                     "installed there: "_s))
            << qPrintable(result.err);
        EXPECT_EQ(everythingBelow(m_root.path(), {prefix}), before);
        EXPECT_FALSE(QFileInfo::exists(QDir(prefix).filePath(u"bin"_s)));
    }
}

// A run ended during a copy leaves its temporary beside the file: the next
// run clears it; other hidden files stay.
TEST_F(InstallRunTest, TemporariesLeftByAnEndedRunAreCleared)
{
    ASSERT_EQ(run().exitCode, 0);
    const QString left = QDir(appFolder).filePath(u".Kernwicks.db.Ab3xZ9"_s);
    const QString other = QDir(appFolder).filePath(u".Kernwicks.db.notes"_s);
    writeText(left, "part");
    writeText(other, "mine");
    ASSERT_EQ(run().exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_EQ(contents(other), "mine");
}

// The desktop entry replaces an older one only by a rename, which a folder
// that keeps its names (append-only; a read-only folder does not stop root)
// refuses: the run says the entry failed, ends with a non-zero code, and the
// older entry stays as it was.
TEST_F(InstallRunTest, ADesktopEntryThatCannotTakeItsPlaceIsNamedAmongTheFailures)
{
    const QString folder = QDir(prefix).filePath(u"share/applications"_s);
    const QString entry = QDir(folder).filePath(u"kernwick.desktop"_s);
    writeText(entry, "older");
    const auto chattr = [&folder](const char* flag) {
        QProcess process;
        process.start(u"chattr"_s, {QString::fromLatin1(flag), folder});
        return process.waitForFinished() && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    };
    if (!chattr("+a"))
        GTEST_SKIP() << "no append-only folders here";
    const Result result = run();
    chattr("-a");
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name != u"kernwick.desktop"_s)
            QFile::remove(QDir(folder).filePath(name));

    EXPECT_EQ(result.exitCode, 1);
    EXPECT_FALSE(result.err.contains(u"Installation finished"_s)) << qPrintable(result.err);
    const QString failure = u"Error copying kernwick.desktop to "_s + folder + u": errorcode="_s;
    const QString last =
        result.err.mid(result.err.indexOf(u"The installation is incomplete: a step failed.\n"_s));
    EXPECT_TRUE(last.startsWith(u"The installation is incomplete"_s)) << qPrintable(result.err);
    EXPECT_TRUE(last.contains(u'\n' + failure)) << qPrintable(result.err);
    EXPECT_FALSE(last.contains(failure + u"0 "_s)) << qPrintable(result.err);
    EXPECT_FALSE(log().contains(u"Copied kernwick.desktop"_s)) << qPrintable(log());
    EXPECT_EQ(contents(entry), "older");
}
