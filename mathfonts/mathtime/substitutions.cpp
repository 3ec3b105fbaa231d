/*
 * Converts between the text of "subs" and lists held by TFM index. parseSubstitutions sizes the
 * lists from the first line and fills them from the lines after it; readSubstitutions then adds
 * x-heights and encoding clauses, which need the font tools and not just the text.
 * formatSubstitutions goes the other way, from the table's column of cells to text that
 * parseSubstitutions reads back.
 */
#include "mathfonts/mathtime/substitutions.h"

#include "fontnames/berry.h"
#include "fontnames/glyphtrace.h"
#include "mathfonts/fontinstdriver.h"
#include "mathfonts/mathtime/adjustmentlines.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace MathTime {

namespace {

// Rows 0 to 53 give a TFM the type 0, rows from 54 on the type 1.
constexpr int kLastItalicRow = 53;

// The whole number a field holds, within [0, limit); nullopt otherwise.
std::optional<int> index(const QString& field, int limit)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    if (!ok || value < 0 || value >= limit)
        return std::nullopt;
    return value;
}

} // namespace

QString refusedSubstituteMessage(const QString& name)
{
    return u"A substitute tfm name may hold only letters, digits and . _ + -: "_s + name;
}

Substitutions parseSubstitutions(const QByteArray& bytes)
{
    Substitutions subs;
    // The trim drops the last line feed, so the text without substitutes, a single line feed,
    // becomes one empty line and ends at the test below.
    const QStringList lines = QString::fromUtf8(bytes).trimmed().split(u'\n');
    if (lines.size() < 2)
        return subs; // a first line alone gives no substitutes
    subs.tfmlst = lines.first().simplified().split(u' ', Qt::SkipEmptyParts);
    const qsizetype count = subs.tfmlst.size();
    // The lists get their full length here, so that an index below count is valid in each of them,
    // also for a TFM that has no line of its own.
    subs.tfmtype = QList<int>(count, 0);
    subs.unsetlst = QStringList(count);
    subs.xhlst = QList<int>(count, 0);
    subs.enclst = QStringList(count);
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.simplified().split(u' ', Qt::SkipEmptyParts);
        const std::optional<int> k = fields.isEmpty() ? std::nullopt : index(fields[0], int(count));
        if (!k)
            continue;
        QStringList unset;
        bool first = true;
        for (const QString& field : fields.mid(1)) {
            const std::optional<int> row = index(field, kGlyphRows);
            if (!row)
                continue;
            subs.subdict[*row] = *k;
            // The first valid row decides for the whole line: "1 60 12" gives TFM 1 the type 1,
            // although row 12 alone would give 0.
            if (first)
                subs.tfmtype[*k] = *row > kLastItalicRow ? 1 : 0;
            first = false;
            unset << u"\\unsetglyph{"_s + glyphName(*row) + u'}';
        }
        subs.unsetlst[*k] = unset.join(u' ');
    }
    return subs;
}

Substitutions readSubstitutions(const QString& masterFolder)
{
    if (masterFolder.isEmpty())
        return {};
    QFile file(QDir(masterFolder).filePath(u"subs"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Substitutions subs = parseSubstitutions(file.readAll());
    for (qsizetype k = 0; k < subs.tfmlst.size(); ++k) {
        const QString& name = subs.tfmlst[k];
        // A name the build refuses is not traced either.
        subs.xhlst[k] = MathFonts::isDriverFontName(name) ? Module1::traceht(u"x"_s, name) : -1;
        subs.enclst[k] = Module1::getenc(name);
    }
    return subs;
}

std::optional<QByteArray> formatSubstitutions(const QStringList& cells, QString* refused)
{
    QStringList names;
    QList<QList<int>> rows;
    for (int row = 0; row < cells.size() && row < kGlyphRows; ++row) {
        const QString name = cells[row].trimmed();
        if (name.isEmpty())
            continue;
        if (!MathFonts::isDriverFontName(name)) {
            if (refused)
                *refused = name;
            return std::nullopt;
        }
        qsizetype k = 0;
        // Ends with k at the name's earlier entry, or at names.size() when the name is new; the
        // new entry is then appended at just that index.
        while (k < names.size() && names[k].compare(name, Qt::CaseInsensitive) != 0)
            ++k;
        if (k == names.size()) {
            names << name;
            rows.append(QList<int>());
        }
        rows[k] << row;
    }
    // Cells "ptmr" in row 0, "PTMR" in row 2 and "ptmb" in row 5 give three lines: "ptmr ptmb", "0
    // 0 2" and "1 5". Without names the join is empty and the line feed alone remains.
    QString text = names.join(u' ') + u'\n';
    for (qsizetype k = 0; k < names.size(); ++k) {
        text += QString::number(k);
        for (int row : rows[k])
            text += u' ' + QString::number(row);
        text += u'\n';
    }
    return text.toUtf8();
}

} // namespace MathTime
