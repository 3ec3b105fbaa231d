#include "catalogue/fdencoding.h"

#include <QStringList>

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
        return texts.contains(QStringView(stem).left(n), Qt::CaseInsensitive);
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
    if (path.contains("/cjk/"_L1) || path.contains("/ctex/"_L1))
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
    if (kThreeCharacterFolders.contains(parent, Qt::CaseInsensitive))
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
