/*
 * Lists the fonts of one supplier from the database and works out where each AFM file is fetched
 * from and stored. adobeFonts passes the stored file name through afmName; downloadUrl joins the
 * base, the ID's range folder, the ID and that name. Nothing is downloaded here.
 */
#include "fontnames/adobeafm.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace AdobeAfm {

namespace {

// The number that the ID begins with, at most the largest 32-bit integer;
// 0 when it begins with no digit.
qint64 leadingNumber(const QString& id)
{
    qint64 number = 0;
    for (const QChar c : id) {
        if (c < u'0' || c > u'9')
            break;
        // Capping at every digit keeps the product within 64 bits, however long the ID is.
        number =
            qMin<qint64>(number * 10 + (c.unicode() - u'0'), std::numeric_limits<qint32>::max());
    }
    return number;
}

// The last three digits of a number.
QString lastThreeDigits(qint64 number)
{
    return QString::number(number).right(3);
}

QString pathSegment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QList<Font> adobeFonts(const QSqlDatabase& db)
{
    QList<Font> fonts;
    QSqlQuery query(db);
    // A failed query gives an empty list, just as a table without matching rows does.
    if (!query.exec(u"Select FilBerryName, FilPSName, FilID, FilFName from "
                    "FontFiles where FilSupplier='p' ORDER by FilPSName"_s))
        return fonts;
    while (query.next()) {
        fonts.append({query.value(0).toString(), query.value(1).toString(),
                      query.value(2).toString(), afmName(query.value(3).toString())});
    }
    return fonts;
}

QString afmName(const QString& filFName)
{
    QString name = filFName;
    name.remove(u'\\');
    name += u".afm"_s;
    name.replace(u'~', u'_');
    return name;
}

QString rangeFolder(const QString& id)
{
    if (id.startsWith(u"0."_s))
        return u"base17"_s;
    const qint64 n = leadingNumber(id);
    if (n >= 900)
        return u"900-960"_s;
    // Folders span 50 numbers: 123 gives start 101 and "101-150", and 50 still falls in "001-050".
    // Adding 1000 before taking three digits keeps the leading zeros.
    const qint64 start = qint64(std::floor((double(n) - 1) / 50) * 50 + 1);
    return lastThreeDigits(start + 1000) + u'-' + lastThreeDigits(start + 1049);
}

QUrl downloadUrl(const QString& base, const QString& id, const QString& afm)
{
    return QUrl(base + u'/' + rangeFolder(id) + u'/' + pathSegment(id) + u'/' + pathSegment(afm));
}

QString targetPath(const QString& homeFolder, const QString& afm)
{
    // Folder parts in afm are dropped, so the file lands directly in homeFolder.
    return QDir(homeFolder).filePath(QFileInfo(afm).fileName());
}

} // namespace AdobeAfm
