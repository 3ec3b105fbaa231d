#pragma once
#include <QString>
#include <QStringList>

// Quotes a text as one word for /bin/sh: single quotes, ' written as '\''.
QString shq(const QString& text);
// Quotes each word as shq does and joins them with one blank: a program and
// its arguments as shell text. "" for no words.
QString shqJoin(const QStringList& words);
// The text as a pattern of find's -name and -path (an fnmatch pattern) that
// matches only the text itself: each of \ * ? [ written after a backslash.
QString globLiteral(const QString& text);
