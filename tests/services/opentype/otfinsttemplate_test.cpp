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

using namespace Otfinst;

namespace {

// A small template: every piece holds a word of its own.
const QString kTemplate = "head\n###encodingmarker\nold enc\n###endencodingmarker\nmid2\n"
                          "###localfontsdirmarker\nold dir\n###endlocalfontsdirmarker\nmid4\n"
                          "###berrynamemarker\nberryname = { 'Minion Pro' : 'pmn',\n"
                          "  \"Myriad Pro\":\"pmy\" }\n###endberrynamemarker\nmid6\n"
                          "###scaledmarker\nscaled = { 'Minion Pro' : 0.98 }\n"
                          "###endscaledmarker\ntail\n";

QString shippedTemplate()
{
    QFile file(QDir(Platform::appFolder()).filePath("otfinst.py"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

namespace Otfinst {
void PrintTo(const TableRow& row, std::ostream* os)
{
    *os << "(" << row.family.toStdString() << ", " << row.value.toStdString() << ")";
}
} // namespace Otfinst

TEST(OtfinstTemplate, CutsAtTheMarkersInAnyCaseAndReadsBothTables)
{
    for (const QString& text : {kTemplate, QString(kTemplate).toUpper()}) {
        SCOPED_TRACE(text.left(20).toStdString());
        QString error;
        const std::optional<Template> tpl = parseTemplate(text, &error);
        ASSERT_TRUE(tpl) << error.toStdString();
        ASSERT_EQ(tpl->pieces.size(), 9);
        EXPECT_EQ(tpl->pieces.at(0).toLower(), "head\n");
        EXPECT_EQ(tpl->pieces.at(1).toLower(), "\nold enc\n");
        EXPECT_EQ(tpl->pieces.at(8).toLower(), "\ntail\n");
        EXPECT_EQ(tpl->berryTable.size(), 2);
        EXPECT_EQ(tpl->scaleTable.size(), 1);
    }
    const std::optional<Template> tpl = parseTemplate(kTemplate, nullptr);
    EXPECT_EQ(tpl->berryTable, QList<TableRow>({{"Minion Pro", "pmn"}, {"Myriad Pro", "pmy"}}));
    EXPECT_EQ(tpl->scaleTable, QList<TableRow>({{"Minion Pro", "0.98"}}));
}

TEST(OtfinstTemplate, AMarkerMissingOrRepeatedAfterThePreviousOneIsNamed)
{
    struct Case {
        const char* what;
        QString text;
        const char* error; // "" when the template is read
    };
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
        EXPECT_EQ(tpl.has_value(), QString(c.error).isEmpty());
        EXPECT_EQ(error, c.error);
    }
}

TEST(OtfinstTemplate, TableEntriesAreReadAsTheirFirstTwoFields)
{
    struct Case {
        const char* piece;
        bool stripValue;
        QList<TableRow> rows;
    };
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
    EXPECT_EQ(findRow(twice, "b"), -1);
}

TEST(OtfinstTemplate, BlocksAreWrittenByteForByte)
{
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
    EXPECT_EQ(berryBlock(rows.mid(0, 1), ""), "###berrynamemarker\n"
                                              "berryname = { 'Minion Pro' : 'pmn',\n"
                                              "          }\n"
                                              "###endberrynamemarker");
    EXPECT_EQ(berryBlock({}, ""), "###berrynamemarker\nberryname = { }\n###endberrynamemarker");
    EXPECT_EQ(scaleBlock("Minion Pro", ".958"),
              "###scaledmarker\nscaled = { 'Minion Pro' : .958,\n       }\n###endscaledmarker");
}

TEST(OtfinstTemplate, ValuesCannotBreakOutOfTheirLiterals)
{
    EXPECT_EQ(pyEscape("O'Brien \\ a\nb\rc"), "O\\'Brien \\\\ a\\nb\\rc");
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case factors[] = {{"1.0", "1.0"}, {".958", ".958"}, {"1.", "1."},    {"2", "2"},
                            {"-1", "1.0"},  {"1e3", "1.0"},   {"1)+(", "1.0"}, {"", "1.0"},
                            {".", "1.0"},   {"0.9.1", "1.0"}};
    for (const Case& c : factors) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(scaleLiteral(c.typed), c.written);
    }
}

TEST(OtfinstTemplate, ACopyKeepsTheOtherPiecesAndReplacesTheBlocks)
{
    const std::optional<Template> tpl = parseTemplate(QString(kTemplate).toUpper(), nullptr);
    ASSERT_TRUE(tpl);
    const CopyValues values{"otftotfm", "/tex/latex/x/", {{"X", "abc"}}, "", "X", "1.0"};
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
    ASSERT_TRUE(writeScripts(
        folder, *tpl, {"OT1", "T1", "LY1"}, values,
        [&](qsizetype k) {
            seen << QString::number(k) + ":" +
                        QDir(folder).entryList(QDir::Files, QDir::Name).join(',');
        },
        &error))
        << error.toStdString();
    EXPECT_EQ(seen, QStringList({"0:", "1:otfinst0", "2:otfinst0,otfinst1"}));
    EXPECT_FALSE(QFileInfo(folder + "/otfinst2").isExecutable());
    ASSERT_TRUE(makeScriptsExecutable(folder, 3, &error)) << error.toStdString();
    for (const char* script : {"otfinst0", "otfinst1", "otfinst2"})
        EXPECT_TRUE(QFileInfo(folder + "/" + script).isExecutable()) << script;
    EXPECT_FALSE(makeScriptsExecutable(folder, 4, &error));
    EXPECT_EQ(error, "Cannot make " + folder + "/otfinst3 executable");
}

TEST(OtfinstTemplate, TheShippedScriptReadsAndItsCopiesCompileWithAnyFamilyName)
{
    QString error;
    const std::optional<Template> tpl = parseTemplate(shippedTemplate(), &error);
    ASSERT_TRUE(tpl) << error.toStdString();
    EXPECT_EQ(tpl->berryTable.at(findRow(tpl->berryTable, "minion pro")).value, "pmn");
    EXPECT_TRUE(tpl->pieces.at(0).startsWith("#!/usr/bin/python3\n"));

    QTemporaryDir dir;
    QList<TableRow> rows = tpl->berryTable;
    rows << TableRow{"O'Neil \\ Sans\n", "one"};
    const CopyValues values{
        "/usr/bin/otftotfm", "/tex/latex/o'neil/", rows, "it's", "O'Neil", "1)+("};
    const QString copy = dir.filePath("sub/otfinst0");
    ASSERT_TRUE(writeFile(copy, composeCopy(*tpl, "T1", values).toUtf8()));
    const Platform::ProcessResult run =
        Platform::runProgram("/usr/bin/python3", {"-m", "py_compile", copy});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}
