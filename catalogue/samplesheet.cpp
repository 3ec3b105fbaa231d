/*
 * Builds the LaTeX source that shows one font family. setFound() cuts each path down to its
 * variant suffix, and from that list figureSuffix() picks the family used by the main samples, the
 * main .fd name and the shape section, so setFound() has to run before mainFdPath() and text().
 * text() then puts the document together line by line, taking the heading, the variants and the
 * shapes from helpers.
 */
#include "catalogue/samplesheet.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Indexed by m_enc, so the order must agree with the encoding numbers, and isEncoding() must
// accept no number beyond the last entry.
const char* const kPrefixes[] = {"ot1", "t1", "ly1"};
const QString kDigits = u"1234567890"_s;
const QString kLigatures = u"[ff-fi-fl-ffi-ffl]"_s;
const QString kCapitals = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;

// What the sheet says of a variant suffix, and how it shows it.
enum class Sample { Digits, Swash, None };
struct Variant {
    const char* suffix;
    const char* description;
    Sample sample;
};
// A found suffix that is not listed here gets no line in the sheet. The empty suffix and x carry
// the same text, so a family with both shows two lines of lining figures.
const Variant kVariants[] = {
    {"", "lining figures (\\verb|\\textln|)", Sample::Digits},
    {"x", "lining figures (\\verb|\\textln|)", Sample::Digits},
    {"j", "oldstyle figures (\\verb|\\textos|)", Sample::Digits},
    {"0", "scientific inferiors (\\verb|\\textin|)", Sample::Digits},
    {"1", "superscript forms (\\verb|\\textsu|)", Sample::Digits},
    {"2", "proportionally spaced figures (\\verb|\\textp|)", Sample::Digits},
    {"w", "swash italics (\\verb|\\textswash|)", Sample::Swash},
    {"c", "small caps", Sample::None},
};

const Variant* variantOf(const QString& suffix)
{
    for (const Variant& variant : kVariants) {
        if (suffix.compare(QLatin1String(variant.suffix), Qt::CaseInsensitive) == 0)
            return &variant;
    }
    return nullptr;
}

QString usefont(const QString& encoding, const QString& family, const QString& series,
                const QString& shape)
{
    return u"\\usefont{"_s + encoding + u"}{"_s + family + u"}{"_s + series + u"}{"_s + shape +
           u"}"_s;
}

} // namespace

// An encoding out of range becomes 0, which keeps the index into kPrefixes within its bounds.
SampleSheet::SampleSheet(const QString& berry, const QString& package, const QString& mapfile,
                         int enc)
    : m_berry(berry), m_package(package), m_mapfile(mapfile), m_enc(isEncoding(enc) ? enc : 0)
{}

QString SampleSheet::encodingPrefix() const
{
    return QString::fromLatin1(kPrefixes[m_enc]);
}

QString SampleSheet::encodingName() const
{
    return encodingPrefix().toUpper();
}

QString SampleSheet::pattern() const
{
    return encodingPrefix() + m_berry + u"*.fd"_s;
}

void SampleSheet::setFound(const QStringList& paths)
{
    m_found.clear();
    // The prefix plus three characters of Berry name. With encoding 1, t1pplx.fd has the base name
    // t1pplx, skip is 2 + 3 = 5 and the suffix is x; t1ppl.fd leaves an empty suffix.
    const qsizetype skip = encodingPrefix().size() + 3;
    for (const QString& path : paths) {
        const QString base = path.mid(path.lastIndexOf(u'/') + 1).section(u'.', 0, 0);
        m_found << Found{base.mid(skip), path};
    }
}

QString SampleSheet::figureSuffix() const
{
    const auto has = [this](const char* suffix) {
        return std::any_of(m_found.begin(), m_found.end(), [suffix](const Found& found) {
            return found.suffix.compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
        });
    };
    // x wins when both are there. The letter comes back in lower case however the file spells it,
    // so mainFdPath() has to compare without case.
    return has("x") ? u"x"_s : has("j") ? u"j"_s : QString();
}

QString SampleSheet::mainFdName() const
{
    return encodingPrefix() + m_berry + figureSuffix() + u".fd"_s;
}

QString SampleSheet::mainFdPath() const
{
    const QString figures = figureSuffix();
    for (const Found& found : m_found) {
        if (found.suffix.compare(figures, Qt::CaseInsensitive) != 0)
            continue;
        // The name as found, whose case may differ; a name that is not the
        // main one (a Berry name too short) is looked for beside it.
        const qsizetype slash = found.path.lastIndexOf(u'/');
        if (found.path.mid(slash + 1).compare(mainFdName(), Qt::CaseInsensitive) == 0)
            return found.path;
        // Only the folder comes from the found file. Whether the built name exists is not checked
        // here; that shows when the caller opens it.
        return found.path.left(slash) + u'/' + mainFdName();
    }
    return {};
}

QString SampleSheet::packageName(const QString& preamble)
{
    static const QRegularExpression usepackage(
        u"\\\\usepackage\\s*(?:\\[[^\\]]*\\])?\\s*\\{([^}]*)\\}"_s);
    QString name;
    for (auto match = usepackage.globalMatch(preamble); match.hasNext();) {
        const QString candidate = match.next().captured(1);
        if (candidate.trimmed().compare("fontenc"_L1, Qt::CaseInsensitive) != 0)
            name = candidate;
    }
    return name;
}

QString SampleSheet::headingName() const
{
    if (m_package.isEmpty())
        return m_mapfile;
    // A leading dot marks m_package as preamble lines, so the name has to be picked out of them;
    // text() tests the same dot.
    if (m_package.startsWith(u'.'))
        return packageName(m_package.mid(1));
    return m_package;
}

QString SampleSheet::variantLine() const
{
    QString line;
    QSet<QString> seen;
    for (const Found& found : m_found) {
        // The same file name can turn up in several TeX trees, so a suffix is handled once, by its
        // lower-case form.
        const QString folded = found.suffix.toLower();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        const Variant* variant = variantOf(found.suffix);
        if (!variant)
            continue;
        line += u"{\\tt "_s + found.suffix + u"} --- "_s +
                QString::fromLatin1(variant->description) + u": "_s;
        if (variant->sample == Sample::Digits)
            line += u'{' + usefont(encodingName(), m_berry + found.suffix, u"m"_s, u"n"_s) +
                    kDigits + u'}';
        else if (variant->sample == Sample::Swash)
            line += u'{' + usefont(encodingName(), m_berry + u"w"_s, u"m"_s, u"it"_s) +
                    u"ABCDEFGHIJKLM}"_s;
        line += u"\\\\"_s;
    }
    return line + u"\\par"_s;
}

QStringList SampleSheet::shapeLines(const QList<FdShapeDeclaration>& declarations) const
{
    // Uses the same suffix as mainFdName(), so the samples name the family whose .fd file was
    // read: ppl with suffix x gives pplx.
    const QString family = m_berry + figureSuffix();
    QStringList lines;
    for (const FdShapeDeclaration& declaration : declarations) {
        // LaTeX loads the shape by its series and shape, whatever macros
        // build its font's name.
        if (declaration.declaredFont().isEmpty())
            continue;
        const QString& series = declaration.series;
        const QString& shape = declaration.shape;
        const QString font = usefont(encodingName(), family, series, shape);
        lines << u"{\\tt "_s + series + u"/"_s + shape + u":} {"_s + font +
                     u"Sample of text in series {\\tt "_s + series + u"}, shape {\\tt "_s + shape +
                     u".} "_s + kLigatures + u"}\\\\"_s
              << u" {"_s + font + kCapitals + u" "_s + kCapitals.toLower() + u"}\\\\"_s;
    }
    return lines;
}

QString SampleSheet::text(const std::optional<QList<FdShapeDeclaration>>& mainFd) const
{
    QStringList lines = {u"\\documentclass[12pt]{article}"_s,
                         u"\\usepackage[margin=1in]{geometry}"_s,
                         u"\\usepackage[parfill]{parskip}"_s, u"\\usepackage{lmodern}"_s};
    // Preamble lines are split at CR so that the join at the end gives them line feeds like the
    // rest of the source.
    if (m_package.startsWith(u'.'))
        lines << m_package.mid(1).split(u'\r');
    else if (!m_package.isEmpty())
        lines << u"\\usepackage{"_s + m_package + u"}"_s;
    if (!m_mapfile.isEmpty()) {
        const bool hasExtension = m_mapfile.endsWith(".map"_L1, Qt::CaseInsensitive);
        // The plus sign makes pdfTeX add the map file to those it already has instead of replacing
        // them. Both pplx and pplx.map end as +pplx.map.
        lines << u"\\pdfmapfile{+"_s + m_mapfile + (hasExtension ? u""_s : u".map"_s) + u"}"_s;
    }
    // OT1 is LaTeX's default encoding, so only T1 and LY1 need fontenc.
    if (m_enc != 0)
        lines << u"\\usepackage["_s + encodingName() + u"]{fontenc}"_s;
    lines << u"\\begin{document}"_s << u"\\begin{center}"_s
          << u"{\\large Features available in package {\\tt "_s + headingName() +
                 u"}}\\end{center}\\vspace*{1cm}"_s
          << u"Berry name of font family: "_s + m_berry + u"\\\\"_s
          << u"{"_s + usefont(u"T1"_s, m_berry + figureSuffix(), u"m"_s, u"n"_s) + kCapitals +
                 u"abcdefghjklmnopqrstuvwxyz}\n"_s
          << u"\\textbf{Stylistic variants:} \\\\"_s << variantLine();
    // An empty list differs from none: it still writes the introducing sentence, with no shapes
    // after it.
    if (mainFd) {
        lines << u"The following series/shapes are defined in the font definition file {\\tt "_s +
                     encodingPrefix() + m_berry + figureSuffix() + u".fd}.\\par"_s;
        lines << shapeLines(*mainFd);
    }
    lines << u"\\end{document}"_s;
    return lines.join(u'\n') + u'\n';
}
