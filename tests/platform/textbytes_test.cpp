// Bytes shown as text: valid UTF-8 as itself, any other byte and every
// control and format character escaped, so that two byte strings never read alike.
#include "platform/textbytes.h"

#include <gtest/gtest.h>

#include <QSet>

using Platform::bytesShownApart;

// Each row breaks or keeps one rule of UTF-8. The overlong forms would decode to a character that
// has a shorter form: c0 af and e0 80 af to a slash, f0 82 82 ac to U+20AC. ed a0 80 would be
// U+D800, and f4 90 80 80 is U+110000, one past the last code point.
TEST(TextBytes, ValidUtf8AsItselfEveryOtherByteAndControlsEscaped)
{
    const struct {
        const char* what;
        // A row with a zero byte must give its length, as a QByteArray made from a plain literal
        // ends at the first zero. A literal is split where a hex digit follows an escape: "\xae"
        // and "fts.x" in one piece would read as the escape \xaef.
        QByteArray bytes;
        // Escapes are lower-case with two digits for each byte, so a character of several bytes
        // gives several escapes. Only the bytes that do not decode are escaped: in e2 c3 a9 the e2
        // lacks its continuation and becomes \xe2, while c3 a9 is still shown as its letter.
        QString shown;
    } cases[] = {
        {"nothing", "", ""},
        {"ASCII", "tex/latex/a.sty", "tex/latex/a.sty"},
        {"two bytes", "caf\xc3\xa9", QString::fromUtf8("caf\xc3\xa9")},
        {"three bytes", "\xe2\x82\xac 1", QString::fromUtf8("\xe2\x82\xac 1")},
        {"four bytes", "\xf0\x9d\x94\xb8", QString::fromUtf8("\xf0\x9d\x94\xb8")},
        {"the replacement character", "\xef\xbf\xbd", QString(QChar(0xfffd))},
        {"a lone high byte", "a\xb0.sty", "a\\xb0.sty"},
        {"upper bytes in lower-case hex", "\xAB\xff", "\\xab\\xff"},
        {"a lone continuation byte", "\x80x", "\\x80x"},
        {"a truncated sequence at the end", "a\xe2\x82", "a\\xe2\\x82"},
        {"a truncated sequence before ASCII", "\xe2\x82z", "\\xe2\\x82z"},
        {"a truncated sequence before another", "\xe2\xc3\xa9", QString::fromUtf8("\\xe2\xc3\xa9")},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
        {"an overlong four-byte form", "\xf0\x82\x82\xac", "\\xf0\\x82\\x82\\xac"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"a backslash", "a\\b", "a\\\\b"},
        {"a backslash before what reads as an escape", "\\xb0", "\\\\xb0"},
        // Control characters would act on the screen, or show as nothing.
        {"a zero byte", QByteArray("a\0b", 3), "a\\x00b"},
        {"a control byte", "a\x01.sty", "a\\x01.sty"},
        {"an escape sequence", "\x1b[2Ja", "\\x1b[2Ja"},
        {"a line feed, a carriage return and a tab", "a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {"a delete", "a\x7f", "a\\x7f"},
        {"a control character of two bytes", "a\xc2\x85", "a\\xc2\\x85"},
        {"a no-break space, no control character", "a\xc2\xa0", QString::fromUtf8("a\xc2\xa0")},
        // Format characters would turn what follows around, or show as nothing.
        {"a right-to-left override",
         "a\xe2\x80\xae"
         "fts.x",
         "a\\xe2\\x80\\xaefts.x"},
        {"a zero-width space", "a\xe2\x80\x8b.sty", "a\\xe2\\x80\\x8b.sty"},
        {"every other bidirectional control",
         "\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad"
         "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
         "\\xd8\\x9c\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac"
         "\\xe2\\x80\\xad\\xe2\\x81\\xa6\\xe2\\x81\\xa7\\xe2\\x81\\xa8\\xe2\\x81\\xa9"},
        {"a soft hyphen and a byte order mark", "a\xc2\xad\xef\xbb\xbf",
         "a\\xc2\\xad\\xef\\xbb\\xbf"},
        // Decoded alone, a byte order mark gives no character at all.
        {"a byte order mark alone", "\xef\xbb\xbf", "\\xef\\xbb\\xbf"},
        {"a byte order mark first",
         "\xef\xbb\xbf"
         "a.map",
         "\\xef\\xbb\\xbf"
         "a.map"},
        {"a format character of four bytes", "a\xf3\xa0\x80\x81", "a\\xf3\\xa0\\x80\\x81"},
        {"a right-to-left letter, no format character", "\xd7\x90", QString::fromUtf8("\xd7\x90")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bytesShownApart(c.bytes), c.shown);
    }
}

// The table above fixes single results; this checks the property they serve, that no two of these
// names share a shown text.
TEST(TextBytes, NamesThatDifferReadApart)
{
    // The names are chosen to collide if a rule is dropped. Byte b0 shows as \xb0, the four typed
    // characters \xb0 as \\xb0, and the same with two backslashes as \\\\xb0. A decoder that put
    // U+FFFD for invalid bytes would merge a\xb0, a\xff and a\xef\xbf\xbd.
    const QByteArray names[] = {"a\xb0",  "a\xb1",     "a\\xb0",      "a\\\\xb0", "a\xef\xbf\xbd",
                                "a\xff",  "a\xc3\xa9", "a\\xc3\\xa9", "a\xc3",    "a\\",
                                "a\\\\",  "a\xb0\xff", "a\xff\xb0",   "a\x01",    "a^A",
                                "a\\x01", "a\x85",     "a\xc2\x85"};
    QSet<QString> shown;
    for (const QByteArray& name : names)
        shown.insert(bytesShownApart(name));
    // The set drops a repeated text, so a smaller size means that two names read alike. A name
    // listed twice would fail here too.
    EXPECT_EQ(shown.size(), qsizetype(std::size(names)));
}
