#include "fontnames/textlines.h"

namespace Module1 {

namespace {

// The pieces of text between its line ends: one more than the line ends.
template <typename Text> QList<Text> linesOf(const Text& text)
{
    QList<Text> lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const auto c = text.at(at);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, at - start);
        if (c == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n')
            ++at;
        start = at + 1;
    }
    lines << text.mid(start);
    return lines;
}

} // namespace

QList<QByteArray> textLines(const QByteArray& text)
{
    return linesOf(text);
}

QStringList textLines(const QString& text)
{
    return linesOf(text);
}

} // namespace Module1
