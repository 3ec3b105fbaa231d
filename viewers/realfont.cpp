#include "viewers/realfont.h"

using namespace Qt::StringLiterals;

RealFont RealFont::fromMapLines(const QString& tfm, const QStringList& mapLines)
{
    RealFont font{tfm, QString::fromLatin1(kUnknown), QString::fromLatin1(kUnknown), true};
    if (mapLines.isEmpty())
        return font;
    const QString& line = mapLines.first();
    font.postScriptName = line.section(u' ', 1, 1);
    font.unresolved = false;

    const qsizetype first = line.indexOf(u' ');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u' ', first + 1);
    const QString rest = second < 0 ? QString() : line.mid(second + 1);
    if (!rest.contains(u'<')) {
        font.fontFile.clear();
        return font;
    }
    QStringList pieces = rest.split(u'<');
    pieces.removeFirst(); // what stands before the first "<"
    for (const QString& piece : std::as_const(pieces)) {
        const QString candidate = piece.trimmed().section(u' ', 0, 0);
        // "<<" leaves an empty piece, "<[" an encoding file with its bracket.
        if (!candidate.isEmpty() && !candidate.endsWith(".enc"_L1, Qt::CaseInsensitive)) {
            font.fontFile = candidate;
            return font;
        }
    }
    font.unresolved = true;
    return font;
}
