// The DVI decoder: the rows of a one-page file with and without the filter,
// a table of opcode cases, files that end inside an opcode, and a DVI file
// made by latex compared with what dvitype reports for it.
#include "tests/viewers/dvibytes.h"
#include "viewers/dvidecoder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Every row as "opcode|label|text".
QStringList rowsOf(const DviListing& listing)
{
    QStringList rows;
    // Column 0 is the opcode, 1 the label and 2 the text. A row without an opcode begins with a
    // bar, as in "||ab" for text that precedes the first opcode row, or "|cut short|..." for the
    // closing row of a broken file.
    for (qsizetype i = 0; i < listing.rowCount(); ++i)
        rows << listing.cell(i, 0) + "|" + listing.cell(i, 1) + "|" + listing.cell(i, 2);
    return rows;
}

QStringList decoded(const DviBytes& bytes, bool fontChangesOnly)
{
    return rowsOf(DviDecoder::decode(bytes.data(), fontChangesOnly));
}

// pre, bop, a font definition and selection, text, movements, a rule, a
// special, eop, the postamble with the definition again, post_post and its
// fill bytes.
DviBytes onePage()
{
    DviBytes dvi;
    // Both sizes are 10 pt in scaled points (10 * 65536 = 655360), so the font is listed with
    // magnification 1000.
    dvi.pre("hi").bop().fntDef1(0, 655360, 655360, "cmr10").op(171).text("Ab");
    dvi.op(141).op(144).bytes({0, 5}).op(147).text("c").op(132).u32(1).u32(2);
    dvi.op(239).bytes({3}).text("ps:").op(142).op(140);
    // The "Zz" after post_post stands in for the fill bytes. They are letters so that a decoder
    // reading on past post_post would show them as text.
    dvi.post().fntDef1(0, 655360, 655360, "cmr10").postPost().text("Zz");
    return dvi;
}

} // namespace

TEST(DviDecoder, OnePageListsEveryOpcodeOrOnlyTheFontChanges)
{
    // Characters get no row of their own: they collect in the text of the row before them. "Ab"
    // therefore belongs to the font selection and "c" to the w0 that follows it.
    EXPECT_EQ(decoded(onePage(), false), QStringList({
                                             "247|pre|hi",
                                             "139|bop|",
                                             "243|fdef1(0)|cmr10*1000",
                                             "171|usefnt(0)|Ab",
                                             "141|push|",
                                             "144|mvrt|",
                                             "147|w0|c",
                                             "132|set_rule|",
                                             "239|xxx1|",
                                             "142|pop|",
                                             "140|eop|",
                                             "248|post|",
                                             "243|fdef1(0)|cmr10*1000",
                                             "249|post_post|",
                                         }));
    // With the movement, rule, special, push and pop rows gone, "c" falls to the last row still
    // listed, the font selection, which now reads "Abc". The hidden opcodes' parameters must still
    // be consumed, or their bytes would turn up as text or as opcodes.
    EXPECT_EQ(decoded(onePage(), true), QStringList({
                                            "247|pre|hi",
                                            "139|bop|",
                                            "243|fdef1(0)|cmr10*1000",
                                            "171|usefnt(0)|Abc",
                                            "140|eop|",
                                            "248|post|",
                                            "243|fdef1(0)|cmr10*1000",
                                            "249|post_post|",
                                        }));
}

TEST(DviDecoder, OpcodeCases)
{
    struct Case {
        // Names the case in a failure message through SCOPED_TRACE.
        const char* what;
        DviBytes bytes;
        bool fontChangesOnly;
        QStringList rows;
    };
    // Starts with a bop so that characters have a row to collect in.
    const auto page = [] { return DviBytes().bop(); };
    // Sizes give a magnification of 1000 * scaled / design: 809107 / 655360 is 1234.6, listed as
    // 1235. The three halves go different ways, 1562.5 to 1562, 1187.5 to 1187 and 1087.5 to 1088,
    // so neither rounding halves up nor rounding them to even can replace the present arithmetic.
    // Multi-byte numbers are big-endian: {1, 44} is font 1 * 256 + 44 = 300. In the filtered put
    // case, put4 takes all of "abcd" as one character and shows its low byte "d"; reading fewer
    // bytes would leak "a", "b" or "c" into the text.
    const Case cases[] = {
        {"nop gives no row",
         page().op(138).text("a").op(138).op(140),
         false,
         {"139|bop|a", "140|eop|"}},
        // set1-set4 and put1-put4 give one code of k bytes, shown by its low
        // byte as dvitype shows it.
        {"set2 70 is F", page().op(129).bytes({0, 70}), false, {"139|bop|", "129||F"}},
        {"set2 321 shows its low byte",
         page().op(129).bytes({1, 65}),
         false,
         {"139|bop|", "129||A"}},
        {"set3 and set4",
         page().op(130).bytes({0, 0, 66}).op(131).u32(67),
         false,
         {"139|bop|", "130||B", "131||C"}},
        {"put2 puts one character", page().op(134).bytes({0, 65}), false, {"139|bop|", "134||A"}},
        {"put1 to put4 keep in step under the filter",
         page().op(133).text("x").op(136).text("abcd").op(140),
         true,
         {"139|bop|xd", "140|eop|"}},
        {"250 to 255 read no parameters",
         page().op(250).text("A").op(251).op(255),
         false,
         {"139|bop|", "250||A", "251||", "255||"}},
        {"250 to 255 are hidden by the filter",
         page().op(250).text("A").op(255),
         true,
         {"139|bop|A"}},
        {"movement labels",
         page().op(146).u32(1).op(148).bytes({1}).op(153).bytes({1}),
         false,
         {"139|bop|", "146|mvrt|", "148|w1|", "153|x1|"}},
        {"down, y and z labels",
         page().op(158).bytes({1, 2}).op(161).op(170).u32(7),
         false,
         {"139|bop|", "158|dn2|", "161|y0|", "170|z4|"}},
        {"put_rule is labelled set_rule",
         page().op(137).u32(1).u32(2),
         false,
         {"139|bop|", "137|set_rule|"}},
        {"a special's text is never shown",
         page().op(239).bytes({3}).text("abc").text("d"),
         false,
         {"139|bop|", "239|xxx1|d"}},
        {"a special is hidden by the filter",
         page().op(240).bytes({0, 3}).text("abc").text("d").op(140),
         true,
         {"139|bop|d", "140|eop|"}},
        {"fnt1 to fnt4; fnt4 may be negative",
         page().op(235).bytes({200}).op(236).bytes({1, 0}).op(238).u32(0xFFFFFFFF),
         true,
         {"139|bop|", "235|usefnt1(200)|", "236|usefnt2(256)|", "238|usefnt4(-1)|"}},
        {"a font definition's area is not shown",
         DviBytes().fntDef1(5, 655360, 655360, "cmr10", "/usr/fonts/"),
         false,
         {"243|fdef1(5)|cmr10*1000"}},
        {"design size 0", DviBytes().fntDef1(1, 655360, 0, "a"), false, {"243|fdef1(1)|a*0"}},
        {"a magnification is rounded (1234.6)",
         DviBytes().fntDef1(1, 809107, 655360, "a"),
         false,
         {"243|fdef1(1)|a*1235"}},
        {"a magnification is rounded (1234.4)",
         DviBytes().fntDef1(1, 808976, 655360, "a"),
         false,
         {"243|fdef1(1)|a*1234"}},
        // dvitype's floating-point arithmetic decides the side of a .5.
        {"a magnification of 1562.5 (cmss8 at 12.5pt)",
         DviBytes().fntDef1(1, 819200, 524288, "a"),
         false,
         {"243|fdef1(1)|a*1562"}},
        {"a magnification of 1187.5 (cmss8 at 9.5pt)",
         DviBytes().fntDef1(1, 622592, 524288, "a"),
         false,
         {"243|fdef1(1)|a*1187"}},
        {"a magnification of 1087.5 (cmr10 at 10.875pt)",
         DviBytes().fntDef1(1, 712704, 655360, "a"),
         false,
         {"243|fdef1(1)|a*1088"}},
        {"twice the design size",
         DviBytes().fntDef1(1, 1310720, 655360, "a"),
         false,
         {"243|fdef1(1)|a*2000"}},
        {"the largest scaled size, exactly",
         DviBytes().fntDef1(1, 0x7FFFFFF, 1, "a"),
         false,
         {"243|fdef1(1)|a*134217727000"}},
        {"no overflow past 32 bits",
         DviBytes().fntDef1(1, 0xFFFFFFFF, 3, "a"),
         false,
         {"243|fdef1(1)|a*1431655765000"}},
        {"fnt_def2 shows its own number",
         DviBytes().op(244).bytes({1, 44}).u32(0).u32(10).u32(10).bytes({0, 1}).text("b"),
         true,
         {"244|fdef2(300)|b*1000"}},
        {"a comment byte of 128 or more is an opcode",
         DviBytes().pre("a\x8D"),
         false,
         {"247|pre|a", "141|push|"}},
        {"post_post ends the run",
         DviBytes().op(249).text("abc").op(139),
         false,
         {"249|post_post|"}},
        {"text before the first row is kept",
         DviBytes().text("ab").bop(),
         false,
         {"||ab", "139|bop|"}},
        {"text at the end is flushed into the last row", page().text("xyz"), true, {"139|bop|xyz"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decoded(c.bytes, c.fontChangesOnly), c.rows);
    }
}

TEST(DviDecoder, AFileEndingInsideAnOpcodeEndsWithARowNamingItAndItsOffset)
{
    struct Case {
        const char* what;
        DviBytes bytes;
        // The filter matters here too: a hidden opcode that is cut short has no row of its own,
        // yet the closing row still names it.
        bool fontChangesOnly;
        QStringList rows;
    };
    // Each message carries two offsets, that of the opcode and that of the parameter that does not
    // fit. A bop takes 45 bytes (opcode and 44 of parameters), so after it and "ab" the special's
    // opcode is at 47, its four length bytes at 48 to 51 and its text at 52. Its length 0xFFFFFFF0
    // must be read as unsigned and compared without wrapping: 52 + 4294967280 in 32 bits is 36,
    // which would seem to lie inside the 55-byte file.
    const Case cases[] = {
        {"bop cut short",
         DviBytes().op(139).u32(0).u32(0),
         false,
         {"139|bop|", "|cut short|bop at offset 0 is cut short: page numbers runs past the end "
                      "(44 bytes wanted, 8 left) at offset 1"}},
        {"a special longer than the file",
         DviBytes().bop().text("ab").op(242).u32(0xFFFFFFF0).text("abc"),
         true,
         {"139|bop|ab", "|cut short|xxx4 at offset 47 is cut short: special text runs past the "
                        "end (4294967280 bytes wanted, 3 left) at offset 52"}},
        {"a font name cut short",
         DviBytes().op(243).bytes({0}).u32(0).u32(1).u32(1).bytes({0, 10}).text("cmr"),
         false,
         {"243|fdef1(0)|", "|cut short|fnt_def1 at offset 0 is cut short: font name runs past "
                           "the end (10 bytes wanted, 3 left) at offset 16"}},
        {"a movement cut short names its whole width",
         DviBytes().bop().op(145).bytes({0}),
         false,
         {"139|bop|", "145|mvrt|",
          "|cut short|right3 at offset 45 is cut short: distance runs past the end "
          "(3 bytes wanted, 1 left) at offset 46"}},
        {"put2 cut short keeps the text before it",
         DviBytes().bop().text("ab").op(134).bytes({1}),
         false,
         {"139|bop|ab", "134||",
          "|cut short|put2 at offset 47 is cut short: character runs "
          "past the end (2 bytes wanted, 1 left) at offset 48"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Decoded here directly and not through decoded(), which returns the rows only and drops
        // the failure text.
        const DviListing listing = DviDecoder::decode(c.bytes.data(), c.fontChangesOnly);
        EXPECT_EQ(rowsOf(listing), c.rows);
        EXPECT_FALSE(listing.failure().isEmpty());
    }
    // The counterpart: a complete file leaves failure() empty, so callers can tell the two apart
    // by it.
    EXPECT_TRUE(DviDecoder::decode(onePage().data(), false).failure().isEmpty());
}

TEST(DviDecoder, ReadsFilesAndReportsOnesItCannotRead)
{
    QTemporaryDir dir;
    DviListing listing;
    QString error;
    // A file that cannot be opened gives false and a message, unlike one cut short, which still
    // decodes into rows and reports through failure().
    EXPECT_FALSE(DviDecoder::decodeFile(dir.filePath("missing.dvi"), false, listing, &error));
    EXPECT_FALSE(error.isEmpty());

    QFile empty(dir.filePath("empty.dvi"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // An empty file is no error: there is no opcode to be cut short, so the result is a listing
    // without rows.
    EXPECT_TRUE(DviDecoder::decodeFile(empty.fileName(), false, listing, &error));
    EXPECT_EQ(listing.rowCount(), 0);

    QFile page(dir.filePath("page.dvi"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(onePage().data());
    // Closing flushes QFile's buffer; until then the decoder might find the file empty or
    // incomplete.
    page.close();
    EXPECT_TRUE(DviDecoder::decodeFile(page.fileName(), true, listing, &error));
    // Decoding from disk must give the same rows as decoding the same bytes in memory, with the
    // filter passed through.
    EXPECT_EQ(rowsOf(listing), decoded(onePage(), true));

    // Rows count their offsets in 32 bits: a larger file (sparse here) is
    // refused before it is read.
    QFile huge(dir.filePath("huge.dvi"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that is refused.
    ASSERT_TRUE(huge.resize(DviListing::kMaxFileSize + 1));
    huge.close();
    EXPECT_FALSE(DviDecoder::decodeFile(huge.fileName(), false, listing, &error));
    EXPECT_EQ(error, "the file is 4 GB or larger, which no DVI file is");
}

namespace {

// dvitype's mnemonic of a listed opcode, as its output level 2 writes it.
QString dvitypeMnemonic(int opcode)
{
    // Subtracts a base to get the digit of the name. Families that count from 1 pass the opcode
    // before their first one (129 - 127 gives "set2"), those that count from 0 pass the first one
    // itself (147 - 147 gives "w0").
    const auto numbered = [opcode](const char* name, int first) {
        return QString::fromLatin1(name) + QString::number(opcode - first);
    };
    if (opcode >= 128 && opcode <= 131)
        return numbered("set", 127);
    if (opcode >= 133 && opcode <= 136)
        return numbered("put", 132);
    if (opcode >= 143 && opcode <= 146)
        return numbered("right", 142);
    if (opcode >= 147 && opcode <= 151)
        return numbered("w", 147);
    if (opcode >= 152 && opcode <= 156)
        return numbered("x", 152);
    if (opcode >= 157 && opcode <= 160)
        return numbered("down", 156);
    if (opcode >= 161 && opcode <= 165)
        return numbered("y", 161);
    if (opcode >= 166 && opcode <= 170)
        return numbered("z", 166);
    if (opcode >= 171 && opcode <= 234)
        return numbered("fntnum", 171);
    if (opcode >= 235 && opcode <= 238)
        return numbered("fnt", 234);
    // The four special opcodes share one name without a digit, so for them the comparison rests on
    // the offset alone.
    if (opcode >= 239 && opcode <= 242)
        return "xxx";
    if (opcode >= 243 && opcode <= 246)
        return numbered("fntdef", 242);
    switch (opcode) {
    case 132:
        return "setrule";
    case 137:
        return "putrule";
    // dvitype announces a page in words, and the pattern that reads its report keeps just the
    // first word after the offset.
    case 139:
        return "beginning";
    case 140:
        return "eop";
    case 141:
        return "push";
    case 142:
        return "pop";
    // Not expected from the test below: it skips opcodes from 247 up, and nop gives no row. Should
    // another opcode arrive, "?" makes the comparison fail visibly.
    default:
        return "?";
    }
}

} // namespace

TEST(DviDecoder, ALatexDocumentListsWhatDvitypeReports)
{
    QTemporaryDir dir;
    QFile tex(dir.filePath("doc.tex"));
    ASSERT_TRUE(tex.open(QIODevice::WriteOnly));
    // The sizes are chosen for their magnifications: cmss8 at 12.5pt is 12.5 / 8 * 1000 = 1562.5,
    // and cmr7 at 7.3pt is 1042.86, listed as 1043. Two pages, a rule, a special and nested groups
    // bring in the other kinds of opcodes.
    tex.write("\\documentclass{article}\n"
              "\\font\\big=cmr10 scaled 1200\n"
              // Sizes whose magnification ends in .5 (1562.5, 1187.5, 1087.5)
              // or is no whole number.
              "\\font\\sizeA=cmss8 at 12.5pt \\font\\sizeB=cmss8 at 9.5pt\n"
              "\\font\\sizeC=cmr10 at 10.875pt \\font\\sizeD=cmr10 at 10.95pt\n"
              "\\font\\sizeE=cmr7 at 7.3pt \\font\\sizeF=cmr10 scaled 1095\n"
              "\\begin{document}\n"
              "Hello \\textbf{bold} \\emph{italic} {\\big Big} $x^2+\\sum_i y_i$\n"
              "{\\sizeA a}{\\sizeB b}{\\sizeC c}{\\sizeD d}{\\sizeE s}{\\sizeF x}\n"
              "\\rule{1cm}{2pt}\\special{ps: 1 0 0 setrgbcolor}\n"
              "\\newpage\n"
              "\\section{Two} Caf\\'e ``quotes'' --- \\char200\\ and $\\int_0^1 f$.\n"
              "\\end{document}\n");
    tex.close();
    QProcess latex;
    latex.setWorkingDirectory(dir.path());
    // nonstopmode keeps latex from waiting at a prompt, which would use up the 60 seconds allowed
    // below.
    latex.start("latex", {"-interaction=nonstopmode", "doc.tex"});
    ASSERT_TRUE(latex.waitForFinished(60000));
    ASSERT_EQ(latex.exitCode(), 0) << latex.readAll().toStdString();
    QProcess dvitype;
    dvitype.setWorkingDirectory(dir.path());
    dvitype.start("dvitype", {"-output-level=2", "doc.dvi"});
    ASSERT_TRUE(dvitype.waitForFinished(60000));
    const QStringList report = QString::fromLatin1(dvitype.readAllStandardOutput()).split('\n');

    // dvitype's commands as "offset mnemonic", characters and nop left out;
    // its font definitions as "number name", in the pages, and as "number name"
    // with their magnification in the postamble.
    QStringList commands, pageFonts, postambleFonts;
    QList<int> postambleMags;
    // Captures the offset and the mnemonic and, for a font definition, also the font's number and
    // its name up to the first "---".
    const QRegularExpression command("^(\\d+): (\\S+)(?: (\\d+): (\\S+?)---)?");
    // The lines it reads start with "Font" and not with a number, so they cannot match the command
    // pattern that is tried first.
    const QRegularExpression postFont("^Font (-?\\d+): (\\S+)(?: scaled (\\d+))?");
    for (const QString& line : report) {
        if (const auto m = command.match(line); m.hasMatch()) {
            const QString mnemonic = m.captured(2);
            // These have no row in the listing either, since characters become the text of another
            // row. The longer forms, set1 to set4, do have rows and stay in.
            if (mnemonic.startsWith("setchar") || mnemonic == "nop")
                continue;
            commands << m.captured(1) + " " + mnemonic;
            if (mnemonic.startsWith("fntdef"))
                pageFonts << m.captured(3) + " " + m.captured(4);
        } else if (const auto f = postFont.match(line); f.hasMatch()) {
            postambleFonts << f.captured(1) + " " + f.captured(2);
            // A missing "scaled" means the font is used at its design size, which the decoder
            // lists as 1000.
            postambleMags << (f.captured(3).isEmpty() ? 1000 : f.captured(3).toInt());
        }
    }
    ASSERT_FALSE(commands.isEmpty());

    DviListing listing;
    QString error;
    // The filter is off because dvitype reports the movements, rules and specials too.
    ASSERT_TRUE(DviDecoder::decodeFile(dir.filePath("doc.dvi"), false, listing, &error));
    EXPECT_TRUE(listing.failure().isEmpty());
    QStringList ours, ourPageFonts, ourPostambleFonts;
    QList<int> ourPostambleMags;
    bool inPostamble = false;
    for (qsizetype i = 0; i < listing.rowCount(); ++i) {
        const DviListing::Row& row = listing.row(i);
        // Must come before the next test, which skips post itself (248) along with pre and
        // post_post; the other way round the postamble would never be noticed.
        if (row.opcode == 248)
            inPostamble = true;
        if (row.opcode >= 247)
            continue;
        const bool definition = row.opcode >= 243 && row.opcode <= 246;
        // A definition's text is "name*magnification", as in "cmr10*1200". For other rows the
        // split is not used.
        const QStringList nameAndMag = listing.cell(i, 2).split('*');
        // After post only definitions count, kept apart from those in the pages because dvitype
        // prints the two in different forms.
        if (inPostamble) {
            if (definition) {
                ourPostambleFonts << QString::number(row.number) + " " + nameAndMag.first();
                ourPostambleMags << nameAndMag.value(1).toInt();
            }
            continue;
        }
        // Comparing offsets as well as names makes a wrong parameter length show up: it would
        // shift the commands that follow.
        ours << QString::number(row.offset) + " " + dvitypeMnemonic(row.opcode);
        if (definition)
            ourPageFonts << QString::number(row.number) + " " + nameAndMag.first();
    }
    EXPECT_EQ(ours, commands);
    EXPECT_EQ(ourPageFonts, pageFonts);
    EXPECT_EQ(ourPostambleFonts, postambleFonts);
    // Asserted and not just expected, since the loop indexes both lists by the size of one.
    ASSERT_EQ(ourPostambleMags.size(), postambleMags.size());
    for (qsizetype i = 0; i < postambleMags.size(); ++i)
        EXPECT_EQ(ourPostambleMags.at(i), postambleMags.at(i)) << i;
    // Looked up in dvitype's own values, so that a document that lost one of these sizes cannot
    // let the comparison above pass without testing it.
    for (const int scaled : {1200, 1562, 1187, 1088, 1095, 1043}) // the scaled fonts are among them
        EXPECT_TRUE(postambleMags.contains(scaled)) << scaled;
    // The fill bytes that end the file after post_post must leave no row behind.
    EXPECT_EQ(listing.cell(listing.rowCount() - 1, 1), "post_post");
}
