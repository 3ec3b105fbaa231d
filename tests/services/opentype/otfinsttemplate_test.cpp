// The otfinst template: cutting the script at its markers, reading its two
// tables, and the blocks and copies written from them.
#include "installers/opentype/otfinsttemplate.h"
#include "installers/opentype/scriptpreparation.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

using namespace Otfinst;

namespace {

// A small template: every piece holds a word of its own.
const QString kTemplate = "head\n###encodingmarker\nold enc\n###endencodingmarker\nmid2\n"
                          "###localfontsdirmarker\nold dir\n###endlocalfontsdirmarker\nmid4\n"
                          "###berrynamemarker\nberryname = { 'Minion Pro' : 'pmn',\n"
                          "  \"Myriad Pro\":\"pmy\" }\n###endberrynamemarker\nmid6\n"
                          "###scaledmarker\nscaled = { 'Minion Pro' : 0.98 }\n"
                          "###endscaledmarker\ntail\n";

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. If the file does not
// open, the result is an empty string and the caller's check on parseTemplate fails.
QString shippedTemplate()
{
    QFile file(QDir(Platform::appFolder()).filePath("otfinst.py"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

namespace Otfinst {
// Googletest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// TableRow; elsewhere failed comparisons would show the rows as raw bytes.
void PrintTo(const TableRow& row, std::ostream* os)
{
    *os << "(" << row.family.toStdString() << ", " << row.value.toStdString() << ")";
}
} // namespace Otfinst

TEST(OtfinstTemplate, CutsAtTheMarkersInAnyCaseAndReadsBothTables)
{
    // The upper-case round changes the markers and the table names alike, so it shows that neither
    // is matched by case.
    for (const QString& text : {kTemplate, QString(kTemplate).toUpper()}) {
        SCOPED_TRACE(text.left(20).toStdString());
        QString error;
        const std::optional<Template> tpl = parseTemplate(text, &error);
        ASSERT_TRUE(tpl) << error.toStdString();
        // Four pairs of markers make eight cuts and so nine pieces. The odd ones are the blocks
        // between a pair (1 encoding, 3 folder, 5 names, 7 scale) and the even ones are the text
        // around them. Markers are cut without their line breaks, so piece 1 starts and ends with
        // one.
        ASSERT_EQ(tpl->pieces.size(), 9);
        EXPECT_EQ(tpl->pieces.at(0).toLower(), "head\n");
        EXPECT_EQ(tpl->pieces.at(1).toLower(), "\nold enc\n");
        EXPECT_EQ(tpl->pieces.at(8).toLower(), "\ntail\n");
        EXPECT_EQ(tpl->berryTable.size(), 2);
        EXPECT_EQ(tpl->scaleTable.size(), 1);
    }
    // The error pointer may be null when the caller does not want the message.
    const std::optional<Template> tpl = parseTemplate(kTemplate, nullptr);
    EXPECT_EQ(tpl->berryTable, QList<TableRow>({{"Minion Pro", "pmn"}, {"Myriad Pro", "pmy"}}));
    // Scale factors are unquoted numbers and stay text exactly as written, whereas the names above
    // lose their single or double quotes.
    EXPECT_EQ(tpl->scaleTable, QList<TableRow>({{"Minion Pro", "0.98"}}));
}

TEST(OtfinstTemplate, AMarkerMissingOrRepeatedAfterThePreviousOneIsNamed)
{
    struct Case {
        const char* what;
        QString text;
        const char* error; // "" when the template is read
    };
    // Each marker is looked for behind the one before it and must occur there exactly once. So a
    // second ###berrynamemarker in mid4 is an error, while a ###scaledmarker in the head lies
    // before the point where that search starts and does no harm. In the third case the end of the
    // encoding block is found late, at mid6, and the marker that is then missing behind it,
    // ###localfontsdirmarker, is the one named.
    const Case cases[] = {
        {"missing", QString(kTemplate).remove("###scaledmarker\n"),
         "Error locating unique ###scaledmarker in otfinst.py"},
        {"repeated in a comment", QString(kTemplate).replace("mid4", "# ###berrynamemarker"),
         "Error locating unique ###berrynamemarker in otfinst.py"},
        {"out of order",
         QString(kTemplate)
             .replace("###endencodingmarker", "###x")
             .replace("mid6", "###endencodingmarker"),
         "Error locating unique ###localfontsdirmarker in otfinst.py"},
        {"repeated before the previous marker",
         QString(kTemplate).replace("head", "###scaledmarker"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const std::optional<Template> tpl = parseTemplate(c.text, &error);
        // A template comes back exactly when the message is empty.
        EXPECT_EQ(tpl.has_value(), QString(c.error).isEmpty());
        EXPECT_EQ(error, c.error);
    }
}

TEST(OtfinstTemplate, TableEntriesAreReadAsTheirFirstTwoFields)
{
    struct Case {
        const char* piece;
        // True for quoted values, whose first and last characters are dropped; false for numbers,
        // which are kept whole.
        bool stripValue;
        QList<TableRow> rows;
    };
    // Only the text between the opening brace and the closing brace behind it is read, so an empty
    // dictionary, no dictionary or braces in reverse order give no rows. Entries are split at
    // commas and fields at colons: 'A' : 'abc' : 'zzz' keeps A and abc, and what follows a last
    // comma holds no colon and is skipped.
    const Case cases[] = {
        {"x = { 'A B' : 'abc', \"C\":\"cde\", }", true, {{"A B", "abc"}, {"C", "cde"}}},
        {"x = {'A':1.0,\n 'B' : .958 ,\n}", false, {{"A", "1.0"}, {"B", ".958"}}},
        {"x = { 'A' : 'abc' : 'zzz' }", true, {{"A", "abc"}}},
        // A comma in a name cuts it: the part without ":" is skipped, the
        // other loses its first and last character as if they were quotes.
        {"x = { 'A, Inc' : 'abc' }", true, {{"nc", "abc"}}},
        {"x = {\r\n 'A' : 'abc',\r\n }", true, {{"A", "abc"}}},
        {"x = { } 'A' : 'abc'", true, {}},
        {"no dictionary 'A' : 'abc'", true, {}},
        {"x = } 'A' : 'abc' {", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(readTable(c.piece, c.stripValue), c.rows);
    }
    const QList<TableRow> twice = {{"A", "x"}, {"a", "y"}};
    EXPECT_EQ(findRow(twice, "A"), 0) << "the first match, without regard to case";
    // No match is -1, which must be checked before the result is used as an index.
    EXPECT_EQ(findRow(twice, "b"), -1);
}

TEST(OtfinstTemplate, BlocksAreWrittenByteForByte)
{
    // A block brings both of its markers but no line break after the last one, since the piece
    // that follows starts with its own. The path of otftotfm travels in the encoding block.
    EXPECT_EQ(encodingBlock("TS1", "/usr/bin/otftotfm"),
              "###encodingmarker\nencoding = 'TS1'\notftotfmpath = '/usr/bin/otftotfm'\n"
              "###endencodingmarker");
    EXPECT_EQ(folderBlock("/tex/latex/minion/"),
              "###localfontsdirmarker\nlocalfontsdir = '/tex/latex/minion/'\n"
              "###endlocalfontsdirmarker");
    const QList<TableRow> rows = {{"Minion Pro", "pmn"}, {"Nimbus Roman", "unm"}};
    EXPECT_EQ(berryBlock(rows, "adobe"), "###berrynamemarker\n"
                                         "berryname = { 'Minion Pro' : 'pmn',\n"
                                         "          'Nimbus Roman' : 'unm',\n"
                                         "          }\n"
                                         "thevendor = 'adobe'\n"
                                         "###endberrynamemarker");
    // An empty vendor leaves out the thevendor line altogether, so whatever vendor the rest of the
    // script has applies.
    EXPECT_EQ(berryBlock(rows.mid(0, 1), ""), "###berrynamemarker\n"
                                              "berryname = { 'Minion Pro' : 'pmn',\n"
                                              "          }\n"
                                              "###endberrynamemarker");
    // Without rows the dictionary closes on the same line and is still valid Python.
    EXPECT_EQ(berryBlock({}, ""), "###berrynamemarker\nberryname = { }\n###endberrynamemarker");
    // The factor is written without quotes, as a Python number, which is why its text must be
    // checked first.
    EXPECT_EQ(scaleBlock("Minion Pro", ".958"),
              "###scaledmarker\nscaled = { 'Minion Pro' : .958,\n       }\n###endscaledmarker");
}

TEST(OtfinstTemplate, ValuesCannotBreakOutOfTheirLiterals)
{
    EXPECT_EQ(pyEscape("O'Brien \\ it's"), "O\\'Brien \\\\ it\\'s");
    struct Case {
        const char* typed;
        const char* written;
    };
    // Accepted are digits with at most one point and at least one digit. A sign, an exponent, a
    // lone point or anything else becomes 1.0, so text such as 1)+( can never reach the script as
    // code.
    const Case factors[] = {{"1.0", "1.0"}, {".958", ".958"}, {"1.", "1."},    {"2", "2"},
                            {"-1", "1.0"},  {"1e3", "1.0"},   {"1)+(", "1.0"}, {"", "1.0"},
                            {".", "1.0"},   {"0.9.1", "1.0"}};
    for (const Case& c : factors) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(scaleLiteral(c.typed), c.written);
    }
}

// A control character cannot be written into a copy: whichever value holds
// it, the escape refuses it, the copy is not made and no script is written.
TEST(OtfinstTemplate, AControlCharacterInAnyValueWritesNoScript)
{
    // The NUL is joined on as a QChar because inside a C string it would end the text and the test
    // would see only "a". The delete character 0x7f counts as a control character as well.
    for (const QString& text : {QString("a") + QChar(0) + "b", QString("a\nb"), QString("a\rb"),
                                QString("a\tb"), QString("a") + QChar(0x7f)})
        EXPECT_EQ(pyEscape(text), std::nullopt) << text.toStdString();

    const std::optional<Template> tpl = parseTemplate(kTemplate, nullptr);
    ASSERT_TRUE(tpl);
    const CopyValues plain{"otftotfm", "/tex/latex/x/", {{"X", "abc"}}, "v", "X", "1.0"};
    // The values are accepted as they stand, so each refusal below is due to the one value that
    // was changed.
    ASSERT_TRUE(composeCopy(*tpl, "T1", plain));
    const QString nul = QString("x") + QChar(0);
    EXPECT_EQ(composeCopy(*tpl, nul, plain), std::nullopt) << "the encoding";
    // Every text value gets its turn except the factor, which scaleLiteral turns into 1.0 when it
    // is no number. The table rows are appended, so a bad row is caught behind a good one too.
    const std::function<void(CopyValues&)> poisons[] = {
        [&](CopyValues& v) { v.otftotfmPath = nul; },
        [&](CopyValues& v) { v.folder = nul; },
        [&](CopyValues& v) {
            v.berryRows << TableRow{nul, "abc"};
        },
        [&](CopyValues& v) {
            v.berryRows << TableRow{"Y", nul};
        },
        [&](CopyValues& v) { v.vendor = nul; },
        [&](CopyValues& v) { v.family = nul; },
    };
    QTemporaryDir dir;
    for (std::size_t i = 0; i < std::size(poisons); ++i) {
        SCOPED_TRACE(i);
        // A fresh copy for each round, so that only one value is bad at a time.
        CopyValues values = plain;
        poisons[i](values);
        EXPECT_EQ(composeCopy(*tpl, "T1", values), std::nullopt);
        QString error;
        EXPECT_FALSE(writeScripts(
            dir.path(), *tpl, {"T1"}, values, [](qsizetype) {}, &error));
        EXPECT_EQ(error, dir.path() + "/otfinst0 would hold a control character of a value (a "
                                      "NUL, a line feed, a tab...): it is not written");
        // The check comes before anything is written: not even an empty otfinst0 is left. All
        // rounds share the folder, so a file from one would also fail the later ones.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
    }
}

TEST(OtfinstTemplate, ACopyKeepsTheOtherPiecesAndReplacesTheBlocks)
{
    // In upper case the kept pieces can be told from the blocks written anew: HEAD and MID2 come
    // from the template, the lower-case blocks from the code.
    const std::optional<Template> tpl = parseTemplate(QString(kTemplate).toUpper(), nullptr);
    ASSERT_TRUE(tpl);
    const CopyValues values{"otftotfm", "/tex/latex/x/", {{"X", "abc"}}, "", "X", "1.0"};
    // The table is replaced, not merged: Minion Pro and Myriad Pro of the template are gone and
    // only X remains. A caller who wants the old rows must pass them in along with the new one.
    EXPECT_EQ(composeCopy(*tpl, "T1", values),
              "HEAD\n###encodingmarker\nencoding = 'T1'\notftotfmpath = 'otftotfm'\n"
              "###endencodingmarker\nMID2\n###localfontsdirmarker\nlocalfontsdir = "
              "'/tex/latex/x/'\n###endlocalfontsdirmarker\nMID4\n###berrynamemarker\nberryname "
              "= { 'X' : 'abc',\n          }\n###endberrynamemarker\nMID6\n###scaledmarker\n"
              "scaled = { 'X' : 1.0,\n       }\n###endscaledmarker\nTAIL\n");
}

TEST(OtfinstTemplate, EachScriptIsAnnouncedJustBeforeItIsWrittenAndMadeExecutableAfter)
{
    const std::optional<Template> tpl = parseTemplate(kTemplate, nullptr);
    ASSERT_TRUE(tpl);
    QTemporaryDir dir;
    const QString folder = dir.filePath("docs/otfinst-abc-4711");
    ASSERT_TRUE(QDir().mkpath(folder));
    const CopyValues values{"otftotfm", "/tex/latex/x/", {{"X", "abc"}}, "", "X", "1.0"};
    QStringList seen; // the scripts there when each is announced
    QString error;
    // The callback gets the number of the script about to be written and notes what the folder
    // holds at that moment. With number 2 it sees otfinst0 and otfinst1 but not yet otfinst2;
    // written after the file, the note would show one more name.
    ASSERT_TRUE(writeScripts(
        folder, *tpl, {"OT1", "T1", "LY1"}, values,
        [&](qsizetype k) {
            seen << QString::number(k) + ":" +
                        QDir(folder).entryList(QDir::Files, QDir::Name).join(',');
        },
        &error))
        << error.toStdString();
    EXPECT_EQ(seen, QStringList({"0:", "1:otfinst0", "2:otfinst0,otfinst1"}));
    // Writing alone does not make a script runnable; that is a second step, taken once all of them
    // are there.
    EXPECT_FALSE(QFileInfo(folder + "/otfinst2").isExecutable());
    ASSERT_TRUE(makeScriptsExecutable(folder, 3, &error)) << error.toStdString();
    for (const char* script : {"otfinst0", "otfinst1", "otfinst2"})
        EXPECT_TRUE(QFileInfo(folder + "/" + script).isExecutable()) << script;
    // The count is one too high, so the call reaches otfinst3, which does not exist, and names it
    // in the message.
    EXPECT_FALSE(makeScriptsExecutable(folder, 4, &error));
    EXPECT_EQ(error, "Cannot make " + folder + "/otfinst3 executable");
}

TEST(OtfinstTemplate, TheShippedScriptReadsAndItsCopiesCompileWithAnyFamilyName)
{
    QString error;
    const std::optional<Template> tpl = parseTemplate(shippedTemplate(), &error);
    ASSERT_TRUE(tpl) << error.toStdString();
    // The lookup ignores case, so minion pro finds the row Minion Pro; the value also proves that
    // its quotes were taken off.
    EXPECT_EQ(tpl->berryTable.at(findRow(tpl->berryTable, "minion pro")).value, "pmn");
    // Piece 0 goes into each copy unchanged, and the system needs this first line to start the
    // copy as a program.
    EXPECT_TRUE(tpl->pieces.at(0).startsWith("#!/usr/bin/python3\n"));

    QTemporaryDir dir;
    QList<TableRow> rows = tpl->berryTable;
    rows << TableRow{"O'Neil \\ Sans", "one"};
    // Quotes and a backslash stand in the names, the folder and the vendor, and the factor is no
    // number. Unescaped, each of them would break the Python source.
    const CopyValues values{
        "/usr/bin/otftotfm", "/tex/latex/o'neil/", rows, "it's", "O'Neil", "1)+("};
    const QString copy = dir.filePath("sub/otfinst0");
    ASSERT_TRUE(writeFile(copy, composeCopy(*tpl, "T1", values).value().toUtf8()));
    // py_compile only parses and compiles the copy without running it, so neither otftotfm nor a
    // TeX tree is needed. A literal ended early by a quote would be a syntax error and give a
    // nonzero exit code.
    const Platform::ProcessResult run =
        Platform::runProgram("/usr/bin/python3", {"-m", "py_compile", copy});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}
