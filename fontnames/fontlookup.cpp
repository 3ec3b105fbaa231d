#include "fontnames/fontlookup.h"

#include "core/bprefs.h"
#include "core/module1.h"
#include "core/prefkeys.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace Module1 {

namespace {

// The first column of the first row of the statement run on the font
// database with values bound in order; "" when no row came, or the statement
// failed.
QString firstValue(const QString& sql, const QStringList& values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        return {};
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!query.exec() || !query.next())
        return {};
    return query.value(0).toString();
}

} // namespace

QString likeEscaped(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QString getSupplier(const QString& code)
{
    if (code == u'5')
        return BPrefs::intValue(PrefKey::useFontsite.name) == 1 ? QStringLiteral("fontsite")
                                                                : QStringLiteral("softmake");
    return firstValue(QStringLiteral("select SupplierShortName from Suppliers where SupplierID=?"),
                      {code});
}

QString getfamily(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (trimmed.size() == 2)
        return firstValue(QStringLiteral("select TFShortName from Typefaces where TFID=?"),
                          {trimmed});
    if (trimmed.size() == 3)
        return firstValue(QStringLiteral("select FilPSName from FontFiles where FilBerryName "
                                         "LIKE (? || '%') ESCAPE '\\'"),
                          {likeEscaped(trimmed)});
    return {};
}

QString getVariant(const QString& code)
{
    return firstValue(QStringLiteral("select VNames from Variants where VID=?"), {code.trimmed()});
}

QString findfontfilename(const QString& name)
{
    // The database stores a "_" of a file name as "~".
    const QString stored = name.trimmed().replace(u'_', u'~');
    const QString byFileName = firstValue(
        QStringLiteral("select FilBerryName from FontFiles where (FilFName LIKE ? ESCAPE '\\') "
                       "OR (FilFName LIKE (? || ' %') ESCAPE '\\') "
                       "OR (FilFName LIKE ('% ' || ?) ESCAPE '\\')"),
        {likeEscaped(stored), likeEscaped(stored), likeEscaped(stored)});
    if (!byFileName.isEmpty())
        return byFileName;
    return firstValue(QStringLiteral("select FilBerryName from FontFiles where FilPSName=?"),
                      {stored});
}

bool isexceptional(const QString& name)
{
    QFile file(QDir(Platform::appFolder()).filePath(QStringLiteral("Exceptions.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    return lines.contains(name, Qt::CaseInsensitive);
}

} // namespace Module1
