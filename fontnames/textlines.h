#pragma once
// The lines of a font or metric file's text as the tools that read such files
// take them: a CR, an LF or a CR LF ends one line, so that a file from a
// classic Mac (CR), from Unix (LF) or from DOS (CR LF), or one that mixes
// them, holds the same lines. The line ends are not part of the lines.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Module1 {

QList<QByteArray> textLines(const QByteArray& text);
QStringList textLines(const QString& text);

} // namespace Module1
