#include "installers/afm2tfm/propertylist.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "platform/workfolder.h"

#include <array>

using namespace Qt::StringLiterals;

namespace Afm2tfm {

namespace {

// The property names that only a virtual font has.
constexpr std::array kVirtualEntries{"VTITLE"_L1, "MAPFONT"_L1, "MAP"_L1};

// Whether the entry that opens at position (a "(") is one of the virtual ones.
bool opensVirtualEntry(const QString& text, qsizetype position)
{
    for (QLatin1StringView name : kVirtualEntries) {
        const qsizetype end = position + 1 + name.size();
        if (QStringView(text).mid(position + 1, name.size()) == name &&
            (end == text.size() || text.at(end).isSpace() || text.at(end) == u')'))
            return true;
    }
    return false;
}

// The position after the ")" that closes the entry opened at position; the
// end of the text when it is not closed.
qsizetype entryEnd(const QString& text, qsizetype position)
{
    int depth = 0;
    for (qsizetype i = position; i < text.size(); ++i) {
        if (text.at(i) == u'(')
            ++depth;
        else if (text.at(i) == u')' && --depth == 0)
            return i + 1;
    }
    return text.size();
}

} // namespace

bool patchDesignSize(QStringList& lines, const QString& size)
{
    for (QString& line : lines) {
        if (line.left(11).compare("(DESIGNSIZE"_L1, Qt::CaseInsensitive) == 0) {
            line = u"(DESIGNSIZE R "_s + size + u')';
            return true;
        }
    }
    return false;
}

bool patchDesignSizeFile(const QString& file, const QString& size)
{
    QStringList lines = Module1::readLines(file);
    if (lines.isEmpty())
        return false;
    if (!patchDesignSize(lines, size))
        return true;
    QString text;
    for (const QString& line : std::as_const(lines))
        text += line + u'\n';
    return Platform::writeWorkFile(file, text.toLatin1());
}

QString withoutVirtualEntries(const QString& vpl)
{
    QString kept;
    for (qsizetype i = 0; i < vpl.size();) {
        if (vpl.at(i) == u'(' && opensVirtualEntry(vpl, i)) {
            i = entryEnd(vpl, i);
            continue;
        }
        kept += vpl.at(i++);
    }
    QStringList lines;
    for (const QString& line : kept.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace Afm2tfm
