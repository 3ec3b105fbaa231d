#pragma once
// What the OpenType information window asks otfinfo about one font, without a
// window: the refusals of a drop, the argument list of each query, and how a
// query's output becomes the rows of a list.
#include <QList>
#include <QString>
#include <QStringList>

namespace OtfInfo {

// The queries the window runs. The font is always the last argument.
enum class Query {
    PostScriptName, // -p
    Family,         // -a
    Scripts,        // -s
    Tables,         // -t
    Features,       // -f --script=<tag>
    Info,           // --info (contextual menu)
    FeatureList,    // --features (contextual menu)
};

// otfinfo's arguments for a query on font (an absolute path, so that no name
// reads as an option); script is used by Features only.
QStringList arguments(Query query, const QString& font, const QString& script = {});

// The outcome of a drop of these local paths: the accepted file, or the
// message that refuses the drop (then file is "").
struct DropCheck {
    QString file;
    QString refusal;
};
DropCheck checkDrop(const QStringList& paths);

struct Row {
    QString tag;  // column 0
    QString text; // column 1
};

// Which field of a line goes to column 1.
enum class TextField { Second, Last };

// The rows of otfinfo output: each line trimmed and split at every separator
// (two in a row give an empty field); a line with fewer than two fields gives
// no row. Column 0 is the first field.
QList<Row> rows(const QString& output, QChar separator, TextField text);

// The script list's rows ("latn\t\tLatin"), the table list's ("70824 CFF")
// and the feature list's ("kern\tKerning").
QList<Row> scriptRows(const QString& output);
QList<Row> tableRows(const QString& output);
QList<Row> featureRows(const QString& output);

// The last row whose tag is "latn" (any case); -1 when there is none.
int latinRow(const QList<Row>& rows);

} // namespace OtfInfo
