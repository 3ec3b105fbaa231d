#include "catalogue/fdencoding.h"

#include <QStringList>

#include <algorithm>
#include <string_view>

using namespace Qt::StringLiterals;

namespace FdEncoding {

namespace {

// Folders whose .fd names begin with a three-character encoding of their own.
const QStringList kThreeCharacterFolders = {u"montex"_s, u"ucs"_s,      u"Bg5"_s,
                                            u"arabi"_s,  u"boisik"_s,   u"mdwtools"_s,
                                            u"bgreek"_s, u"zhmetrics"_s};

// Encodings of three characters whose third character is no digit 1-9.
const QStringList kThreeCharacterEncodings = {
    u"oml"_s, u"oms"_s, u"omx"_s, u"t2a"_s, u"t2b"_s, u"t2c"_s, u"lcy"_s, u"lgr"_s, u"lgb"_s,
    u"lmr"_s, u"ts0"_s, u"fml"_s, u"fms"_s, u"fmx"_s, u"mda"_s, u"mdb"_s, u"lgi"_s, u"lmx"_s};

char16_t asciiLower(QChar c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c.unicode() + (u'a' - u'A')) : c.unicode();
}

// Whether text is one of texts (names in ASCII), case ignored as QString
// ignores it. A text in ASCII is compared by ASCII case, which gives the same
// answer at a fraction of the cost; any other text as QString compares it.
bool isOneOf(QStringView text, const QStringList& texts)
{
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    return std::any_of(texts.cbegin(), texts.cend(), [text, ascii](const QString& item) {
        if (item.size() != text.size())
            return false;
        if (!ascii)
            return item.compare(text, Qt::CaseInsensitive) == 0;
        return std::equal(item.begin(), item.end(), text.begin(),
                          [](QChar a, QChar b) { return asciiLower(a) == asciiLower(b); });
    });
}

// Whether text holds part; a plain search, quicker than QString's on short texts.
bool holds(QStringView text, std::u16string_view part)
{
    return std::u16string_view(text.utf16(), std::size_t(text.size())).find(part) !=
           std::u16string_view::npos;
}

bool isDigit1to9(const QString& text, qsizetype index)
{
    return index < text.size() && text.at(index) >= u'1' && text.at(index) <= u'9';
}

} // namespace

QString stem(const QString& fileName)
{
    return fileName.left(fileName.indexOf(u'.'));
}

FdNameSplit split(const QString& stem, const QString& parent, const QString& path)
{
    const auto begins = [&stem](const char* text) {
        return stem.startsWith(QLatin1String(text), Qt::CaseInsensitive);
    };
    const auto parentIs = [&parent](const char* name) {
        return parent.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    const auto firstIsOneOf = [&stem](qsizetype n, const QStringList& texts) {
        return isOneOf(QStringView(stem).left(n), texts);
    };
    // The first n characters as the prefix, the rest as the Berry part.
    const auto cut = [&stem](qsizetype n) { return FdNameSplit{stem.left(n), stem.mid(n)}; };
    // A prefix written as given, the stem without its first n characters after it.
    const auto fixed = [&stem](const char* enc, qsizetype n) {
        return FdNameSplit{QString::fromLatin1(enc), stem.mid(n)};
    };

    if (begins("u"))
        return cut(1);
    if (begins("8"))
        return cut(2);
    if (holds(path, u"/cjk/") || holds(path, u"/ctex/"))
        return cut(3);
    if (parentIs("chessfss")) {
        if (firstIsOneOf(4, {u"lsbc"_s}))
            return cut(5);
        if (firstIsOneOf(4, {u"lsis"_s, u"lsfs"_s, u"lsbs"_s}))
            return cut(3);
        return cut(4);
    }
    if (parentIs("cbcoptic"))
        return cut(4);
    if (isOneOf(parent, kThreeCharacterFolders))
        return cut(3);
    if (parentIs("sauterfonts"))
        return begins("su") ? fixed("su", 2) : cut(4);
    if (begins("ts0x"))
        return fixed("ts0x", 4);
    if (begins("mdomx"))
        return fixed("mdomx", 5);
    if (firstIsOneOf(3, kThreeCharacterEncodings))
        return cut(3);
    if (begins("qx"))
        return fixed("qx", 2);
    if (isDigit1to9(stem, 1))
        return cut(2);
    if (isDigit1to9(stem, 2))
        return cut(3);
    return FdNameSplit{QString(), stem};
}

} // namespace FdEncoding
