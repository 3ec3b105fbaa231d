#pragma once
// Every key of the preferences store, named once, with its default. The store
// compares keys without regard to case; these are the spellings the
// preferences file holds.
#include <QString>

namespace PrefKey {

struct Int {
    constexpr Int(const char* key, int value) : name(key), byDefault(value) {}
    QLatin1StringView name;
    int byDefault;
};
struct Text {
    constexpr Text(const char* key, const char* value) : name(key), byDefault(value) {}
    QLatin1StringView name;
    const char* byDefault; // nullptr: made from the installation (functions below)
};
// A key without a default.
struct Plain {
    constexpr explicit Plain(const char* key) : name(key) {}
    QLatin1StringView name;
};

// 1: fonts and packages go into TEXMFLOCAL with administrator rights. Its
// absence marks the first run.
inline constexpr Int useadmin{"useadmin", 1};
// How the master maps are rebuilt: 0 updmap-user, 1 "sudo -H updmap-sys",
// 2 "sudo updmap-sys".
inline constexpr Int method{"method", 1};
// The difference files of the map lines enabled and disabled.
inline constexpr Text enablefile{"enablefile", "~/enable.txt"};
inline constexpr Text disablefile{"disablefile", "~/disable.txt"};
// 1: privileged commands go to a terminal; 0: they run after authentication.
inline constexpr Int sudo{"sudo", 1};
// A public mirror of Adobe's AFM files for Windows, over HTTPS (the download
// speaks HTTP only).
inline constexpr Text AdobeAFMLink{
    "AdobeAFMLink",
    "https://ftp.funet.fi/pub/mirrors/ftp.adobe.com/pub/adobe/type/win/all/afmfiles"};
// Where the MinionPro installer fetches its archives, over HTTPS: the
// package's folder on CTAN, and the mailing-list folder of the encoding
// archive for fonts with a script l. The defaults are used while the keys
// are absent, never stored.
inline constexpr Text MinionProArchive{"MinionProArchive",
                                       "https://mirrors.ctan.org/fonts/minionpro/"};
inline constexpr Text MinionProAttachment{
    "MinionProAttachment",
    "https://lists.sourceforge.net/pipermail/minionpro-devel/attachments/20090814/4e956ea2/"};
// Supplier "5" of Berry names: 1 "fontsite", else "softmake".
inline constexpr Int useFontsite{"useFontsite", 1};
// The otftotfm program written into the OpenType scripts: otftotfmDefault().
inline constexpr Text otftotfm{"otftotfm", nullptr};
// The fontname map files searched for known font names, joined by tabs.
inline constexpr Text sourcemaps{"sourcemaps", "{TEXMFDIST}/fonts/map/fontname/adobe.map\t"
                                               "{TEXMFDIST}/fonts/map/fontname/monotype.map\t"
                                               "{TEXMFDIST}/fonts/map/fontname/apple.map\t"
                                               "{TEXMFDIST}/fonts/map/fontname/bitstrea.map\t"
                                               "{TEXMFDIST}/fonts/map/fontname/urw.map\t"
                                               "{TEXMFDIST}/fonts/map/fontname/yandy.map\t"
                                               "{TEXMFDIST}/fonts/map/fontname/special.map\t"
                                               "{TEXMFDIST}/fonts/map/fontname/typeface.map"};
// Where the font-file chooser starts: pathToTFMDefault().
inline constexpr Text PathToTFM{"PathToTFM", nullptr};
// 1: the basic updmap.cfg options are not checked. Stored as 0 by the "Map"
// tab when absent.
inline constexpr Int ignoreupdmap{"ignoreupdmap", 0};
// The package tracer's work folder in Documents, and its preamble lines; the
// defaults are used while the keys are absent, never stored.
inline constexpr Text temp{"temp", "0000temp"};
inline constexpr Text fontsty{"fontsty", "\\usepackage[sc,slantedGreek]{mathpazo}"};
// The master folders of the MathTime and math-alphabet windows.
inline constexpr Plain master{"master"};
inline constexpr Plain masterMA{"masterMA"};
// Where the FontSite support files' "fs500tex.info-1" and the CD copy's
// "FontSite 500 CD.pdf" were found last; tried first next time.
inline constexpr Plain fontsiteInfo{"fontsiteInfo"};
inline constexpr Plain fontsiteCD{"fontsiteCD"};
// The version code of the program that saved the file last; written by every save.
inline constexpr Plain app_vers{"app_vers"};

// The otftotfm of the TeX programs' folder.
QString otftotfmDefault();
// The tfm folder of the local tree, given TEXMFLOCAL.
QString pathToTFMDefault(const QString& texmflocal);

} // namespace PrefKey
