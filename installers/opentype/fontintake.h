#pragma once
// What the OpenType installer reads from a dropped font folder, without a
// window: the fonts it lists, the names otfinfo reports, the vendor and short
// names proposed from them, the Type 1 fonts of an earlier run that lie in the
// TeX trees, and the families of an existing vendor map file.
#include <QString>
#include <QStringList>

namespace Otfinst {

// Names of the folder's direct entries whose last four characters are ".otf"
// (any case), in name order.
QStringList otfNames(const QString& folder);

// The family and vendor lines of "otfinfo --info": later lines win, the
// value keeps any ":" after the key's.
struct FontNames {
    QString family;    // "Family", or "Preferred family" when it comes later
    QString vendorUrl; // "Vendor URL"
    QString vendorId;  // "Vendor ID"
};
FontNames parseFontInfo(const QString& output);

// Whether "otfinfo -t" lists a CFF table (PostScript outlines).
bool hasCffTable(const QString& output);

// The vendor name of a URL: its host's last name before a generic or country
// ending ("www.Name.com" gives Name). "" when nothing is left.
QString parseurl(const QString& url);

// The short family name: " Pro", then " Std" cut, blanks removed, lower case.
QString shortform(const QString& family);

// Whether a name may become a folder or file name: letters, digits, ".", "_"
// and "-", not beginning with "." or "-".
bool isPlainComponent(const QString& name);
// What the user is told about a name that isPlainComponent refuses.
QString notPlainMessage(const QString& name);

// The vendor folder the script writes to when the Vendor field is blank: the
// font's Vendor ID lower-cased when plain and not "ukwn", else otftotfm's own
// default.
QString scriptVendor(const QString& vendorId);
inline constexpr QLatin1StringView kDefaultVendor{"lcdftools"};

// The family keys of a map file: in each line (the first cut after its first
// "%"), the text between its first two hyphens; each once, without regard to case.
QStringList mapFamilyKeys(const QString& text);

// The Type 1 fonts that an earlier run made of the fonts: each name's ".pfb"
// and its "LCDFj.pfb" companion, in order.
QStringList leftoverNames(const QStringList& otfNames);

// Installed leftovers sorted by the tree they lie in.
struct Leftovers {
    QStringList personal;        // in a personal tree: removed by the program
    QStringList privileged;      // in TEXMFLOCAL or TEXMFSYSVAR: removed with administrator rights
    QStringList privilegedTrees; // the trees of those, each once, for mktexlsr
    QStringList kept;            // in the distribution's or any other tree: never removed
    bool isEmpty() const { return personal.isEmpty() && privileged.isEmpty() && kept.isEmpty(); }
};
Leftovers sortLeftovers(const QStringList& paths);

// The question about leftovers; a message when nothing of them may be removed.
QString leftoverQuestion(const Leftovers& leftovers);

// The privileged removal of paths.
QString privilegedRemoveCommand(const QStringList& paths);

} // namespace Otfinst
