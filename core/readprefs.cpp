#include "core/readprefs.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "core/shell.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

constexpr QChar kTab = u'\t';

// TeX Live's own TEXMFLOCAL, for when kpsewhich does not tell.
const char* const kFallbackTexmfLocal = "/usr/local/texlive/texmf-local";

// A value already present stays, whatever it holds.
void storeDefault(const QString& key, const QVariant& defaultValue)
{
    if (!BPrefs::HasKey(key))
        BPrefs::setValue(key, defaultValue);
}

void storeDefault(const PrefKey::Int& key)
{
    storeDefault(key.name, key.byDefault);
}

void storeDefault(const PrefKey::Text& key)
{
    storeDefault(key.name, QString::fromUtf8(key.byDefault));
}

QString defaultPathToTFM()
{
    QString local = texmflocal;
    if (local.isEmpty())
        local = kpsewhichAnswer({u"-var-value=TEXMFLOCAL"_s});
    if (local.isEmpty())
        local = QLatin1String(kFallbackTexmfLocal);
    return PrefKey::pathToTFMDefault(local);
}

// The folder of "PathToTFM" when it names an existing folder, else Documents.
QString tfmFolderFromPrefs()
{
    const QString path = BPrefs::textValue(PrefKey::PathToTFM.name);
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isAbsolute() && info.isDir())
        return QDir::cleanPath(info.absoluteFilePath());
    return Platform::documentsFolder();
}

} // namespace

QStringList defaultSourceMaps()
{
    return QString::fromUtf8(PrefKey::sourcemaps.byDefault).split(kTab);
}

void readprefs()
{
    // The first test loads the store; a store without "useadmin" is a first run.
    if (!BPrefs::HasKey(PrefKey::useadmin.name)) {
        prefsflag = true;
        storeDefault(PrefKey::useadmin);
    }
    storeDefault(PrefKey::method);
    storeDefault(PrefKey::enablefile);
    storeDefault(PrefKey::disablefile);
    storeDefault(PrefKey::sudo);
    storeDefault(PrefKey::AdobeAFMLink);
    storeDefault(PrefKey::useFontsite);
    storeDefault(PrefKey::otftotfm.name, PrefKey::otftotfmDefault());

    if (BPrefs::HasKey(PrefKey::sourcemaps.name)) {
        const QString text = BPrefs::textValue(PrefKey::sourcemaps.name);
        sources = text.isEmpty() ? QStringList() : text.split(kTab);
    } else {
        sources = defaultSourceMaps();
        storeDefault(PrefKey::sourcemaps);
    }

    // Asking kpsewhich only when the default is needed.
    if (!BPrefs::HasKey(PrefKey::PathToTFM.name))
        BPrefs::setValue(PrefKey::PathToTFM.name, defaultPathToTFM());
    tfmfolder = tfmFolderFromPrefs();

    BPrefs::Save();
}

} // namespace Module1
