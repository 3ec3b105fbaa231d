#pragma once
// The source list of "Known fonts" as the sources dialog edits it (one entry
// per line) and as the preferences keep it ("sourcemaps", entries joined by
// TAB).
#include <QString>
#include <QStringList>

namespace SourceList {

// The entries of an edited text: white space at both ends dropped, then one
// entry per line, inner empty lines kept as empty entries and each entry left
// as typed. An empty text gives no entry.
QStringList fromText(const QString& text);

// The stored form: the entries joined by one TAB each.
QString toPreference(const QStringList& entries);

} // namespace SourceList
