/*
 * Turns the text of two info files into a list of font families and works out the names under
 * which a family is installed. readCatalogue normalises line ends, cuts each text into nodes at
 * "File:" and passes them to parseNode, which relies on fixed line positions and on a fixed-length
 * tail of the usage line. installNames then starts from the parsed names and overrides them from a
 * table of exceptions.
 */
#include "installers/afm2tfm/fontsitecatalogue.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace FontSite {

namespace {

// "\Pisymbol{" + code + "}" and " %" + supplier + code: what stands after the
// package in a usage line.
constexpr qsizetype kPiTail = 14;
// Counted out, 10 + 3 + 1 characters make the 14 above, and 2 + 3 make this 5; the code's first
// character is the supplier.
constexpr qsizetype kTextTail = 5;
constexpr qsizetype kUsepackage = 11; // "\usepackage"

QString withLineFeeds(const QString& text)
{
    // The pairs must go first: replacing single CRs earlier would turn each CR LF into two line
    // feeds and shift the line positions parseNode depends on.
    return QString(text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
}

QStringList nodesOf(const QString& text)
{
    static const QRegularExpression file(u"File:"_s, QRegularExpression::CaseInsensitiveOption);
    QStringList pieces = text.split(file);
    // split() returns at least one piece, even for empty text, so there is always one to remove.
    pieces.removeFirst(); // the text before the first node
    return pieces;
}

void addNode(Catalogue& catalogue, const QString& node)
{
    if (const std::optional<Family> family = parseNode(node))
        catalogue.families << *family;
    else
        catalogue.skipped << node.split(u'\n').value(2).trimmed();
}

// The exceptions: catalogue name, CD folder ("" for the name itself), short
// name ("" for the catalogue's; "*" computed from the name).
const struct {
    const char* name;
    const char* cdFolder;
    const char* shortName;
} kFixUps[] = {
    {"Arrows", "Arrows", "*"},
    {"Arrows X", "Arrows", "*"},
    {"Arrows Y", "Arrows", "*"},
    {"Linedraw Fixed", "Line Draw", "linedraw"},
    {"Chap Borders", "", "chapbord"},
    {"CombiNumerals", "", "combinum"},
    {"Deanna Script", "Deanna Script & Swash", ""},
    {"Deanna Borders", "", "deannabd"},
    {"Deanna Flowers", "", "deannafl"},
    {"Delphian", "Delphian Open Titling", ""},
    {"Egyptian", "Egyptian Text", ""},
    {"LanstonBell", "Lanston Bell", ""},
    {"OCR", "OCR B", ""},
    {"Picto", "", "picto"},
    {"Road Signs", "", "roadsign"},
    {"Sean Symbols", "", "seansym"},
};

} // namespace

std::optional<Family> parseNode(const QString& node)
{
    QStringList lines = node.split(u'\n');
    if (lines.size() < 6)
        return std::nullopt;
    const QString usage = lines.at(5).trimmed();
    Family family;
    family.name = lines.at(2).trimmed();
    family.pi = usage.endsWith(u'}');
    const qsizetype tail = family.pi ? kPiTail : kTextTail;
    if (usage.size() < tail + kUsepackage + 1)
        return std::nullopt;
    family.berry = family.pi ? usage.mid(usage.size() - 3, 2) : usage.right(2);
    // The blanks before the tail go too: what is left may be too short to cut.
    const QString withoutTail = usage.chopped(tail).trimmed();
    if (withoutTail.size() < kUsepackage + 1)
        return std::nullopt;
    const QString package = withoutTail.mid(kUsepackage).chopped(1);
    const qsizetype brace = package.indexOf(u'{');
    family.shortName = brace < 0 ? package : package.mid(brace + 1);

    // The usage line is known not to be blank by now, so this stops there at the latest and
    // lines.first() below has an element.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    lines = lines.mid(5);
    lines.first() = usage;
    family.properties = lines.join(u'\r');
    return family;
}

Catalogue readCatalogue(const QString& info1, const QString& info2)
{
    Catalogue catalogue;
    const QString first = withLineFeeds(info1);
    // Without the marker the text is read from its twelfth character on.
    for (const QString& node : nodesOf(first.mid(first.indexOf(u"* Walbaum::"_s) + 12))) {
        if (!node.split(u'\n').value(2).contains(u"Arnold"_s))
            addNode(catalogue, node);
    }
    QString second = withLineFeeds(info2);
    const qsizetype menu = second.indexOf(u"* Menu:"_s);
    if (menu >= 0)
        second.truncate(menu);
    QStringList nodes = nodesOf(second);
    // This piece goes whether or not the menu marker was found.
    if (!nodes.isEmpty())
        nodes.removeLast();
    for (const QString& node : std::as_const(nodes))
        addNode(catalogue, node);
    return catalogue;
}

InstallNames installNames(const Family& family)
{
    InstallNames names{family.name, family.shortName, false};
    // Names in the table are distinct, so at most one entry applies and the loop needs no break.
    for (const auto& fix : kFixUps) {
        if (family.name.compare(QLatin1String(fix.name), Qt::CaseInsensitive) != 0)
            continue;
        if (*fix.cdFolder)
            names.cdFolder = QLatin1String(fix.cdFolder);
        // "Arrows X" gets the short name "arrowsx" but the CD folder "Arrows". The star is tested
        // first, since it would also pass as a non-empty literal name.
        if (QLatin1String(fix.shortName) == "*"_L1)
            names.shortName = QString(family.name).remove(u' ').toLower();
        else if (*fix.shortName)
            names.shortName = QLatin1String(fix.shortName);
        names.shortNameFixed = names.shortName != family.shortName;
    }
    return names;
}

} // namespace FontSite
