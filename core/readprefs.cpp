#include "core/readprefs.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/shell.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace Module1 {

namespace {

constexpr QChar kTab = u'\t';

// A public mirror of Adobe's AFM files for Windows.
const char* const kAdobeAFMLink =
    "ftp://ftp.funet.fi/pub/mirrors/ftp.adobe.com/pub/adobe/type/win/all/afmfiles";
// TeX Live's own TEXMFLOCAL, for when kpsewhich does not tell.
const char* const kFallbackTexmfLocal = "/usr/local/texlive/texmf-local";

// A value already present stays, whatever it holds.
void storeDefault(const QString& key, const QVariant& defaultValue)
{
    if (!BPrefs::HasKey(key))
        BPrefs::setValue(key, defaultValue);
}

QString defaultPathToTFM()
{
    QString local = texmflocal;
    if (local.isEmpty())
        local = doshellkpsew(QStringLiteral("-var-value=TEXMFLOCAL"));
    if (local.isEmpty())
        local = QLatin1String(kFallbackTexmfLocal);
    return local + QStringLiteral("/fonts/tfm");
}

// The folder of "PathToTFM" when it names an existing folder, else Documents.
QString tfmFolderFromPrefs()
{
    const QString path = BPrefs::textValue(QStringLiteral("PathToTFM"));
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isAbsolute() && info.isDir())
        return QDir::cleanPath(info.absoluteFilePath());
    return Platform::documentsFolder();
}

} // namespace

QStringList defaultSourceMaps()
{
    QStringList maps;
    for (const char* name :
         {"adobe", "monotype", "apple", "bitstrea", "urw", "yandy", "special", "typeface"})
        maps.append(
            QStringLiteral("{TEXMFDIST}/fonts/map/fontname/%1.map").arg(QLatin1String(name)));
    return maps;
}

void readprefs()
{
    // The first test loads the store; a store without "useadmin" is a first run.
    if (!BPrefs::HasKey(QStringLiteral("useadmin"))) {
        prefsflag = true;
        BPrefs::setValue(QStringLiteral("useadmin"), 1);
    }
    storeDefault(QStringLiteral("method"), 1);
    storeDefault(QStringLiteral("enablefile"), QStringLiteral("~/enable.txt"));
    storeDefault(QStringLiteral("disablefile"), QStringLiteral("~/disable.txt"));
    storeDefault(QStringLiteral("sudo"), 1);
    storeDefault(QStringLiteral("AdobeAFMLink"), QString::fromLatin1(kAdobeAFMLink));
    storeDefault(QStringLiteral("useFontsite"), 1);
    storeDefault(QStringLiteral("otftotfm"), Platform::texProgram(QStringLiteral("otftotfm")));

    if (BPrefs::HasKey(QStringLiteral("sourcemaps"))) {
        const QString text = BPrefs::textValue(QStringLiteral("sourcemaps"));
        sources = text.isEmpty() ? QStringList() : text.split(kTab);
    } else {
        sources = defaultSourceMaps();
        BPrefs::setValue(QStringLiteral("sourcemaps"), sources.join(kTab));
    }

    // Asking kpsewhich only when the default is needed.
    if (!BPrefs::HasKey(QStringLiteral("PathToTFM")))
        BPrefs::setValue(QStringLiteral("PathToTFM"), defaultPathToTFM());
    tfmfolder = tfmFolderFromPrefs();

    BPrefs::Save();
}

} // namespace Module1
