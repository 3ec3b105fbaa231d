#pragma once
// The otfinst template: the script "otfinst.py" cut at its eight marker lines
// into nine pieces, the Berry-name and scale tables read from two of them, and
// the blocks that stand in place of the four editable pieces in each copy.
#include <QString>
#include <QStringList>
#include <optional>

namespace Otfinst {

// The marker lines, in the order the template holds them.
const QStringList& markers();

// One family row of a table: the family name and its value as text.
struct TableRow {
    QString family;
    QString value;
    bool operator==(const TableRow&) const = default;
};

struct Template {
    QStringList pieces;         // nine: before, between and after the markers
    QList<TableRow> berryTable; // family to Berry code, in template order
    QList<TableRow> scaleTable; // family to scale factor text
};

// Cuts text at the markers (found without regard to case, each exactly once
// after the one before it) and reads the two tables. On failure error holds
// "Error locating unique <marker> in otfinst.py" and nothing is returned.
std::optional<Template> parseTemplate(const QString& text, QString* error);

// The rows of a dictionary in a piece: between its first "{" and first "}",
// entries "name : value" separated by ","; the quotes of the name are dropped,
// and those of the value too when stripValue.
QList<TableRow> readTable(const QString& piece, bool stripValue);

// The first row whose family equals family without regard to case; -1 for none.
int findRow(const QList<TableRow>& table, const QString& family);

// A text as the inside of a Python string in apostrophes: backslash and
// apostrophe escaped, so that the value stays one string. Nothing for a text
// that holds a control character (Python refuses a NUL in its source, and a
// line feed would end the line), which no copy may hold.
std::optional<QString> pyEscape(const QString& text);

// A scale factor as it may stand in Python: a decimal number (digits with at
// most one point), else "1.0".
QString scaleLiteral(const QString& factor);

// The blocks that replace the editable pieces, markers included; every line
// inside ends with a line feed, the closing marker with none. Nothing when a
// value pyEscape refuses stands in one.
std::optional<QString> encodingBlock(const QString& encoding, const QString& otftotfmPath);
std::optional<QString> folderBlock(const QString& folder);
std::optional<QString> berryBlock(const QList<TableRow>& rows, const QString& vendor);
std::optional<QString> scaleBlock(const QString& family, const QString& factor);

// What every copy shares: the values that are the same for each encoding.
struct CopyValues {
    QString otftotfmPath;
    QString folder; // ends in "/"
    QList<TableRow> berryRows;
    QString vendor; // empty: no "thevendor" line
    QString family;
    QString factor;
};

// The whole copy for one encoding; nothing when a block is refused.
std::optional<QString> composeCopy(const Template& tpl, const QString& encoding,
                                   const CopyValues& values);

} // namespace Otfinst
