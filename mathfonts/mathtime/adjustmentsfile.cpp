#include "mathfonts/mathtime/adjustmentsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace MathTime {

QList<AdjustmentLine> parseAdjustments(const QStringList& lines)
{
    return MathFonts::parseAdjustmentLines(lines, rowOfAdjustmentName);
}

QByteArray formatAdjustments(const AdjustmentTable& table)
{
    static const QRegularExpression wholeNumber(u"^-?\\d+$"_s);
    QString text;
    for (int row = 0; row < kGlyphRows; ++row) {
        text += adjustmentName(row);
        for (const QString& cell : table[row]) {
            const QString value = cell.trimmed();
            text += u':' + (wholeNumber.match(value).hasMatch() ? value : QString());
        }
        text += u'\n';
    }
    return text.toUtf8();
}

bool rotateAdjustments(const QString& masterFolder, QString* error)
{
    const QDir folder(masterFolder);
    const QString current = folder.filePath(u"adjustments"_s);
    const QString old = folder.filePath(u"adjustments-old"_s);
    if (QFileInfo::exists(old) && !QFile::remove(old)) {
        if (error)
            *error = u"Unable to delete "_s + old;
        return false;
    }
    if (QFileInfo(current).isFile() && !QFile::rename(current, old)) {
        if (error)
            *error = u"Unable to rename "_s + current + u" to adjustments-old"_s;
        return false;
    }
    return true;
}

} // namespace MathTime
