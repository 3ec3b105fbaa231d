#pragma once
#include <QString>

namespace Platform {

// Whether a name from outside (typed, read from a file or a folder listing)
// may stand as one path component and as one argument: not empty, no "/" and
// no NUL, not "." or "..", and no leading "-", which a program would read as
// an option.
bool isPlainName(const QString& name);

// The same check without the rule on a leading "-": for a name that only ever
// becomes part of a path (a folder made in a tree, a file renamed by the
// program), never an argument of its own.
bool isPlainPathComponent(const QString& name);

// Whether a value from outside holds a control character (a NUL, a line feed,
// a tab...), which no line of a file written from it may hold.
bool hasControlCharacter(const QString& text);

// "" when value holds no control character, else the message that refuses it,
// naming it by label and saying where it would be written (a line feed would
// add a line there, and shift every line after it in a file read by position).
QString controlCharacterRefusal(const QString& label, const QString& value,
                                const QString& writtenInto);

} // namespace Platform
