/*
 * Builds a private TeX tree and points the process environment at it for the sandbox's lifetime.
 * The constructor asks for the machine's own variable tree first, then makes the folders,
 * redirects the variables and, if wanted, has the maps made. Every change goes through setEnv(),
 * which records the earlier state that restoreEnv() puts back in the destructor. A file-wide list
 * of the sandboxes in place answers active() and current().
 */
#include "tests/kit/texsandbox.h"

#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/maptemplate.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// updmap-sys reads every map of the installation: with many fonts on a loaded
// machine it takes far longer than the runners' usual limit.
constexpr int kUpdmapTimeoutMs = 300000;

// The sandboxes in place, in the order they were made.
QList<const TexSandbox*> sandboxes;

// kpsewhich's expansion of a text with variables ("$TEXMFVAR"), in the
// current environment.
QString kpseExpand(const QString& text)
{
    return TexSandbox::kpsewhich({"-expand-var=" + text});
}

bool isInside(const QString& path, const QString& folder)
{
    // The slash keeps "/t/home2" from counting as inside "/t/home"; the folder itself does not
    // count either.
    return path.startsWith(folder + "/");
}

} // namespace

TexSandbox::TexSandbox(bool withMaps) : m_dir(QDir::tempPath() + "/kernwick-sandbox-XXXXXX")
{
    if (!m_dir.isValid()) {
        ADD_FAILURE() << "cannot create the sandbox folder: " << m_dir.errorString().toStdString();
        return;
    }
    // Reached only with a valid folder, the same condition under which the destructor removes the
    // entry.
    sandboxes.append(this);
    // The machine's own variable tree, read before the environment changes:
    // its formats stay visible (read only) behind the sandbox's.
    const QString systemVar = kpseExpand("$TEXMFSYSVAR");

    for (const QString& folder :
         {documents(), config(), texmflocal(), texmfsysvar(), texmfsysconfig()})
        QDir().mkpath(folder);
    setEnv("HOME", home());
    setEnv("XDG_CONFIG_HOME", config());
    setEnv("XDG_DATA_HOME", home() + "/.local/share");
    setEnv("XDG_CACHE_HOME", home() + "/.cache");
    setEnv("TEXMFLOCAL", texmflocal());
    setEnv("TEXMFSYSVAR", texmfsysvar());
    setEnv("TEXMFSYSCONFIG", texmfsysconfig());

    // The personal trees as TeX Live places them under the new HOME, then
    // fixed in the environment (see the header).
    const struct {
        const char* name;
        const char* fallback;
    } personal[] = {
        {"TEXMFVAR", ".texmf-var"}, {"TEXMFCONFIG", ".texmf-config"}, {"TEXMFHOME", "texmf"}};
    QStringList query;
    for (const auto& tree : personal) {
        // Inherited values would hide the defaults that belong to the new HOME, so each variable
        // is unset before kpsewhich is asked. HOME must already be redirected here.
        setEnv(tree.name, QString());
        query << QStringLiteral("$") + tree.name;
    }
    // One kpsewhich run answers for the three variables: line i of its output belongs to
    // personal[i]. A missing line yields an empty value, which is not inside home(), so the
    // fallback is used, for example home() + "/.texmf-var" for TEXMFVAR.
    const QStringList values = kpseExpand(query.join('\n')).split('\n');
    for (std::size_t i = 0; i < std::size(personal); ++i) {
        const QString value = values.value(qsizetype(i));
        setEnv(personal[i].name,
               isInside(value, home()) ? value : home() + "/" + personal[i].fallback);
    }
    // An empty answer or one still starting with '$' names no folder, and TEXFORMATS then stays as
    // it was. Otherwise the system's formats are searched last, after the sandbox's.
    if (!systemVar.isEmpty() && !systemVar.startsWith('$'))
        setEnv("TEXFORMATS",
               "$TEXMFDOTDIR;$TEXMF/web2c{/$engine,};" + systemVar + "/web2c{/$engine,}");

    if (withMaps)
        makeMaps();
}

void TexSandbox::makeMaps()
{
    const QString cache = qEnvironmentVariable("KERNWICK_TEST_CACHE");
    // Without a cache folder updmap-sys runs directly; with one, the run is passed along as a
    // callback.
    const bool made =
        cache.isEmpty() ? runUpdmap()
                        : MapTemplate(cache, root()).fill(texmfsysvar(), texmfsysconfig(), [this] {
                              return runUpdmap();
                          });
    if (!made)
        return;
    const QString map = kpsewhich({"pdftex.map"});
    // Guards against tests working on the machine's map: kpsewhich must find the one below the
    // sandbox's own variable tree.
    if (!isInside(map, texmfsysvar()))
        ADD_FAILURE() << "the active pdftex.map is not the sandbox's: \"" << map.toStdString()
                      << "\"";
}

bool TexSandbox::runUpdmap() const
{
    const Platform::ProcessResult r =
        Platform::runProgram(Platform::texProgram("updmap-sys"), {}, root(), kUpdmapTimeoutMs);
    // The failure is reported here with the program's output, so callers need only the result.
    if (r.exitCode != 0)
        ADD_FAILURE() << "updmap-sys failed in the sandbox (" << r.exitCode << "):\n"
                      << r.output.toStdString();
    return r.exitCode == 0;
}

TexSandbox::~TexSandbox()
{
    // With an invalid folder the constructor returned before it registered the sandbox or changed
    // a variable, so there is nothing to undo.
    if (!m_dir.isValid())
        return;
    restoreEnv();
    sandboxes.removeOne(this);
}

bool TexSandbox::active()
{
    return current() != nullptr;
}

const TexSandbox* TexSandbox::current()
{
    return sandboxes.isEmpty() ? nullptr : sandboxes.last();
}

void TexSandbox::setEnv(const char* name, const QString& value)
{
    const QByteArray key(name);
    // Only the first change of a variable is recorded. TEXMFVAR, for one, is unset and then set by
    // the constructor; recording the second change would restore a sandbox state instead of the
    // caller's.
    const bool known = m_unsetEnv.contains(key) ||
                       std::any_of(m_savedEnv.cbegin(), m_savedEnv.cend(),
                                   [&key](const auto& saved) { return saved.first == key; });
    if (!known) {
        if (qEnvironmentVariableIsSet(name))
            m_savedEnv.append({key, qgetenv(name)});
        else
            m_unsetEnv.append(key);
    }
    // Null and empty differ: an empty but non-null value sets the variable to an empty text.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value.toLocal8Bit());
}

void TexSandbox::restoreEnv()
{
    for (const auto& [name, value] : std::as_const(m_savedEnv))
        qputenv(name.constData(), value);
    // Variables that did not exist before are removed, not left empty.
    for (const QByteArray& name : std::as_const(m_unsetEnv))
        qunsetenv(name.constData());
    m_savedEnv.clear();
    m_unsetEnv.clear();
}

QString TexSandbox::root() const
{
    return m_dir.path();
}

QString TexSandbox::home() const
{
    return root() + "/home";
}

QString TexSandbox::documents() const
{
    return home() + "/Documents";
}

QString TexSandbox::config() const
{
    return home() + "/.config";
}

QString TexSandbox::texmflocal() const
{
    return root() + "/texmf-local";
}

QString TexSandbox::texmfsysvar() const
{
    return root() + "/texmf-var";
}

QString TexSandbox::texmfsysconfig() const
{
    return root() + "/texmf-config";
}

QString TexSandbox::writeFile(const QString& relativePath, const QByteArray& contents) const
{
    const QString path = root() + "/" + relativePath;
    ::writeFile(path, contents);
    // Returned even if the write failed; the test has been marked as failed by then.
    return path;
}

QString TexSandbox::kpsewhich(const QStringList& args)
{
    return QString::fromLocal8Bit(
               Platform::runProgram(Platform::texProgram("kpsewhich"), args).output)
        .trimmed();
}
