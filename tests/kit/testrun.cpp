#include "tests/kit/testrun.h"

#include <QFile>

#include <cstdio>

bool setUpTestRun(const QTemporaryDir& run)
{
    // Safety net before anything reads the environment: the whole run works in
    // one private folder. HOME and ~/.config lie in it, so that no test touches
    // the real ones, even one that forgets its sandbox. TMPDIR points into it
    // too: every temporary folder a test makes, and every file the programs it
    // runs put in the temporary folder, lies two levels below the shared one,
    // so a name that climbs out of its folder ("../x") still lands in this
    // run's own folder.
    if (!run.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder: %s\n",
                     qPrintable(run.errorString()));
        return false;
    }
    const QString homePath = run.filePath("home");
    const QString tmpPath = run.filePath("tmp");
    QDir().mkpath(homePath + "/.config");
    QDir().mkpath(tmpPath);
    // Open to walk through, as the shared temporary folder is: some tests read
    // their files as another user.
    const auto walkable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(run.path(), walkable);
    QFile::setPermissions(tmpPath, walkable);
    qputenv("TMPDIR", tmpPath.toLocal8Bit());
    // TeX's font makers fall back to a shared folder of the machine's
    // (/tmp/texfonts) where they cannot write beside the fonts.
    qputenv("VARTEXFONTS", (tmpPath + "/texfonts").toLocal8Bit());
    qputenv("HOME", homePath.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (homePath + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (homePath + "/.local/share").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (homePath + "/.cache").toLocal8Bit());
    return true;
}
