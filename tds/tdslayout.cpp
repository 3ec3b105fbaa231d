/*
 * Chooses the folder and file name under which a loose file enters a staged TeX tree. The user's
 * foundry and family texts are tidied, can be tested as folder names, and are joined into one
 * suffix. placeFile and skeletonFolders append that suffix to the same set of layout folders. No
 * state is kept between calls.
 */
#include "tds/tdslayout.h"

#include "platform/plainname.h"

using namespace Qt::StringLiterals;

namespace Tds {

namespace {

struct LayoutRow {
    QStringList extensions;
    const char* folder;
    // When set, the copy takes the listed name in lower case instead of the file's own name.
    bool lowerCase;
};

// Tested in this order; a file whose extension is in no row is documentation.
const LayoutRow kLayout[] = {
    {{u"sty"_s, u"fd"_s, u"cfg"_s, u"def"_s}, "tex/latex", false},
    {{u"vf"_s}, "fonts/vf", false},
    {{u"tfm"_s}, "fonts/tfm", false},
    {{u"enc"_s}, "fonts/enc/dvips", false},
    {{u"map"_s}, "fonts/map/dvips", false},
    {{u"afm"_s}, "fonts/afm", true},
    {{u"pfm"_s}, "fonts/afm", false},
    {{u"pfb"_s, u"pfa"_s}, "fonts/type1", true},
    {{u"ttf"_s}, "fonts/truetype", false},
    {{u"otf"_s}, "fonts/opentype", false},
};
const char* const kDocumentation = "doc/fonts";

} // namespace

QString foundryName(const QString& text)
{
    return text.trimmed();
}

QString familyName(const QString& text)
{
    return text.trimmed().remove(u' ');
}

QString familySuffix(const QString& foundry, const QString& family)
{
    // "URW" and "Times" give "/URW/Times"; the leading slash lets callers append it straight to
    // "fonts/type1".
    return u'/' + foundry + u'/' + family;
}

bool isPlainFolderName(const QString& name)
{
    return Platform::isPlainPathComponent(name);
}

QString folderNameRefusal(const QString& field, const QString& name)
{
    if (isPlainFolderName(name) && !name.startsWith(u'-') && !name.startsWith(u'.'))
        return {};
    return u"The field \""_s + field + u"\" may not hold \""_s + name +
           u"\": it names a folder, so it must not be empty, hold \"/\" or begin with \".\" "
           "or \"-\"."_s;
}

QString listedName(const QString& fileName)
{
    return QString(fileName).remove(u'\\');
}

QString extensionOf(const QString& listedName)
{
    // Only the last dot counts: "a.b.pfb" gives "pfb", while "name." gives "" and so ends up as
    // documentation.
    const qsizetype dot = listedName.lastIndexOf(u'.');
    return dot < 0 ? QString() : listedName.mid(dot + 1);
}

Placement placeFile(const QString& fileName, const QString& suffix)
{
    const QString listed = listedName(fileName);
    const QString extension = extensionOf(listed);
    for (const LayoutRow& row : kLayout) {
        if (extension.isEmpty() || !row.extensions.contains(extension, Qt::CaseInsensitive))
            continue;
        // With the suffix "/URW/Times", "Foo.PFB" becomes "foo.pfb" in "fonts/type1/URW/Times",
        // while "Foo.TFM" keeps its capitals.
        return {QLatin1String(row.folder) + suffix, row.lowerCase ? listed.toLower() : fileName,
                extension.compare("map"_L1, Qt::CaseInsensitive) == 0};
    }
    return {QLatin1String(kDocumentation) + suffix, fileName, false};
}

QStringList skeletonFolders(const QString& suffix)
{
    QStringList folders;
    // Must name every folder of kLayout: a folder added to that table needs adding here too.
    for (const char* folder :
         {"fonts/afm", "fonts/map/dvips", "fonts/enc/dvips", "fonts/type1", "fonts/truetype",
          "fonts/opentype", "fonts/tfm", "fonts/vf", "tex/latex", kDocumentation})
        folders << QLatin1String(folder) + suffix;
    return folders;
}

} // namespace Tds
