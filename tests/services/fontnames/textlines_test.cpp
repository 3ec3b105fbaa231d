// The line splitter that every reader of font and metric files shares: the
// pieces between line ends, so a last line without a line end is kept, an
// empty line stays a line, and CR LF is one line end, in both of its forms.
#include "fontnames/textlines.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

TEST(TextLines, ThePiecesBetweenLineEnds)
{
    const struct {
        QByteArray text;
        QList<QByteArray> lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\n", {"a", ""}},
        {"a\r", {"a", ""}},
        {"a\r\n", {"a", ""}},
        {"\r\n", {"", ""}},
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR: two line ends
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\r\n\n", {"a", "", ""}},
        {"x\r\ny\rz\nlast", {"x", "y", "z", "last"}},
        {" a \t\r\n\tb ", {" a \t", "\tb "}},
        {"caf\xc3\xa9\r\n\xc3\xbc", {"caf\xc3\xa9", "\xc3\xbc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toPercentEncoding().toStdString());
        EXPECT_EQ(Module1::textLines(c.text), c.lines);
        QStringList lines;
        for (const QByteArray& line : c.lines)
            lines << QString::fromUtf8(line);
        EXPECT_EQ(Module1::textLines(QString::fromUtf8(c.text)), lines);
    }
}
