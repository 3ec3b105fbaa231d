#pragma once
// What the "Adobe AFM Downloads" window lists and fetches: the Adobe fonts of
// the font database, the AFM file name of each, and where on the AFM web
// folder the file of a font ID lies.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QUrl>

namespace AdobeAfm {

struct Font {
    QString berryName;
    QString psName;
    QString id;      // FilID as the database holds it
    QString afmName; // see afmName()
};

// The Adobe fonts (supplier "p") of the font database, by PostScript name.
// A failed query gives none.
QList<Font> adobeFonts(const QSqlDatabase& db);

// The AFM file name of a database file name: every "\" removed, ".afm"
// appended, every "~" turned into "_".
QString afmName(const QString& filFName);

// The folder of the web archive that holds an ID: "base17" for IDs that begin
// with "0.", "900-960" from 900 on, else the range of fifty ("001-050",
// "051-100", ... "851-900") that holds the ID's leading number.
QString rangeFolder(const QString& id);

// base + "/" + range folder + "/" + id + "/" + afm, the ID and the AFM name
// each one percent-encoded path segment.
QUrl downloadUrl(const QString& base, const QString& id, const QString& afm);

// Where the AFM of that name lands: its file-name part, in the home folder.
QString targetPath(const QString& homeFolder, const QString& afm);

} // namespace AdobeAfm
