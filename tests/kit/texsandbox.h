#pragma once
// A private TeX world for one test: a temporary HOME with Documents and
// ~/.config, and TEXMFLOCAL, TEXMFSYSVAR and TEXMFSYSCONFIG in temporary
// folders, set in the environment (kpathsea honours them). updmap-sys's
// output is put there, so an active pdftex.map exists: copied from the
// template in KERNWICK_TEST_CACHE when ctest names one (see maptemplate.h),
// else from a run of updmap-sys in the sandbox. The environment is restored
// and the folders removed when the sandbox is destroyed.
//
// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME point inside the sandbox
// HOME as well. TEXMFVAR, TEXMFCONFIG and TEXMFHOME are set explicitly to their places in the
// sandbox HOME: run as root, updmap-sys and mktexfmt reset HOME to root's real
// home and would otherwise read and write the personal trees there. The
// machine's prebuilt formats stay readable behind the sandbox's own, so TeX
// runs do not rebuild them.
//
// Beware: a bare "mktexlsr" (no folder arguments) run as root still rewrites
// the ls-R files of the distribution trees, which Debian links into
// /var/lib/texmf. Only RecordingPrivileged runs one, with the sandbox's trees
// as the only file databases; tests that run command texts themselves must
// give mktexlsr the sandbox folders, or not run it.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TexSandbox {
public:
    // withMaps false skips the updmap-sys run (for tests that need only HOME).
    explicit TexSandbox(bool withMaps = true);
    ~TexSandbox();

    QString root() const;      // the temporary folder that holds everything
    QString home() const;      // the temporary HOME
    QString documents() const; // HOME/Documents
    QString config() const;    // HOME/.config (the preferences folder)
    QString texmflocal() const;
    QString texmfsysvar() const;
    QString texmfsysconfig() const;
    // Writes a file below root with its folders; returns its path.
    QString writeFile(const QString& relativePath, const QByteArray& contents) const;

    // kpsewhich's answer to args, trimmed (in the sandbox once one is in place).
    static QString kpsewhich(const QStringList& args);

    // Whether a sandbox is in place (RecordingPrivileged runs commands only then).
    static bool active();
    // The sandbox made last of those in place, or nullptr.
    static const TexSandbox* current();

private:
    // Sets (or, with a null value, unsets) a variable, keeping its first old state.
    void setEnv(const char* name, const QString& value);
    void restoreEnv();
    void makeMaps();
    bool runUpdmap() const;

    QTemporaryDir m_dir;
    QList<QPair<QByteArray, QByteArray>> m_savedEnv; // name, old value (was set)
    QList<QByteArray> m_unsetEnv;                    // names that were unset
};
