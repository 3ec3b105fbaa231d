/*
 * Answers questions about font names from the font database, the preferences and an exceptions
 * list. The database lookups go through firstValue, which needs the shared connection db to be
 * open and turns a failed statement and a missing row alike into "". Callers therefore cannot tell
 * an error from an unknown code.
 */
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

using namespace Qt::StringLiterals;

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
        // "a_b" becomes "a\_b", so LIKE matches the underscore itself and not any character. This
        // works only in statements that name the backslash with ESCAPE.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QString getSupplier(const QString& code)
{
    // Code "5" is not looked up: the preference chooses between two suppliers.
    if (code == u'5')
        return BPrefs::intValue(PrefKey::useFontsite.name) == 1 ? u"fontsite"_s : u"softmake"_s;
    return firstValue(u"select SupplierShortName from Suppliers where SupplierID=?"_s, {code});
}

QString proposedSupplier(const QString& code)
{
    // A supplier stored as "-" counts as none when a name is proposed.
    const QString supplier = getSupplier(code);
    return supplier == u'-' ? QString() : supplier;
}

QString getfamily(const QString& code)
{
    const QString trimmed = code.trimmed();
    // The length picks the table: two characters are an exact typeface code, three the start of a
    // Berry name, so "ptm" finds a row such as "ptmr8a". Other lengths give "".
    if (trimmed.size() == 2)
        return firstValue(u"select TFShortName from Typefaces where TFID=?"_s, {trimmed});
    if (trimmed.size() == 3)
        return firstValue(u"select FilPSName from FontFiles where FilBerryName "
                          "LIKE (? || '%') ESCAPE '\\'"_s,
                          {likeEscaped(trimmed)});
    return {};
}

QString getVariant(const QString& code)
{
    return firstValue(u"select VNames from Variants where VID=?"_s, {code.trimmed()});
}

QString findfontfilename(const QString& name)
{
    // The database stores a "_" of a file name as "~".
    const QString stored = name.trimmed().replace(u'_', u'~');
    // The name must be the whole column or a word at its start or end: "abc" matches "abc", "abc
    // x" and "x abc", but not "xabc".
    const QString byFileName =
        firstValue(u"select FilBerryName from FontFiles where (FilFName LIKE ? ESCAPE '\\') "
                   "OR (FilFName LIKE (? || ' %') ESCAPE '\\') "
                   "OR (FilFName LIKE ('% ' || ?) ESCAPE '\\')"_s,
                   {likeEscaped(stored), likeEscaped(stored), likeEscaped(stored)});
    if (!byFileName.isEmpty())
        return byFileName;
    // The PostScript name is tried only after the file name found nothing, and must match in full.
    return firstValue(u"select FilBerryName from FontFiles where FilPSName=?"_s, {stored});
}

bool isexceptional(const QString& name)
{
    QFile file(QDir(Platform::appFolder()).filePath(u"Exceptions.txt"_s));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // A name counts only if it equals a whole line, in either case; part of a line is not enough.
    return lines.contains(name, Qt::CaseInsensitive);
}

} // namespace Module1
