#include "catalogue/fdencoding.h"

#include <QStringList>

namespace FdEncoding {

namespace {

// Folders whose .fd names begin with a three-character encoding of their own.
const QStringList kThreeCharacterFolders = {QStringLiteral("montex"), QStringLiteral("ucs"),
                                            QStringLiteral("Bg5"),    QStringLiteral("arabi"),
                                            QStringLiteral("boisik"), QStringLiteral("mdwtools"),
                                            QStringLiteral("bgreek"), QStringLiteral("zhmetrics")};

// Encodings of three characters whose third character is no digit 1-9.
const QStringList kThreeCharacterEncodings = {
    QStringLiteral("oml"), QStringLiteral("oms"), QStringLiteral("omx"), QStringLiteral("t2a"),
    QStringLiteral("t2b"), QStringLiteral("t2c"), QStringLiteral("lcy"), QStringLiteral("lgr"),
    QStringLiteral("lgb"), QStringLiteral("lmr"), QStringLiteral("ts0"), QStringLiteral("fml"),
    QStringLiteral("fms"), QStringLiteral("fmx"), QStringLiteral("mda"), QStringLiteral("mdb"),
    QStringLiteral("lgi"), QStringLiteral("lmx")};

bool isDigit1to9(const QString& text, qsizetype index)
{
    return index < text.size() && text.at(index) >= u'1' && text.at(index) <= u'9';
}

} // namespace

QString stem(const QString& fileName)
{
    return fileName.section(u'.', 0, 0);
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
        return texts.contains(stem.left(n), Qt::CaseInsensitive);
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
    if (path.contains(QLatin1String("/cjk/")) || path.contains(QLatin1String("/ctex/")))
        return cut(3);
    if (parentIs("chessfss")) {
        if (firstIsOneOf(4, {QStringLiteral("lsbc")}))
            return cut(5);
        if (firstIsOneOf(4,
                         {QStringLiteral("lsis"), QStringLiteral("lsfs"), QStringLiteral("lsbs")}))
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
