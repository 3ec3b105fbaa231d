// The font database "Kernwicks.db": the program's connection to the staged
// file answers its lookups and refuses writes, and the generator reads each
// form of the fontname lists.
#include "core/fontdatabase.h"
#include "core/module1.h"
#include "platform/paths.h"
#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>

namespace {

// The queries of a test on one connection.
class Queries {
public:
    explicit Queries(QString connection) : m_name(std::move(connection)) {}

    // Every row of the statement run with the values bound in order; each row
    // as its list of columns. A failed statement gives no rows and a failure.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {}) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        bool ran = query.prepare(sql);
        for (qsizetype i = 0; ran && i < values.size(); ++i)
            query.bindValue(int(i), values.at(i));
        ran = ran && query.exec();
        EXPECT_TRUE(ran) << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
        QList<QVariantList> result;
        while (query.next()) {
            QVariantList row;
            for (int c = 0; c < query.record().count(); ++c)
                row << query.value(c);
            result << row;
        }
        return result;
    }

    // The first column of the first row as text, or "" without a row, as the
    // program's lookups answer.
    QString first(const QString& sql, const QVariantList& values = {}) const
    {
        const QList<QVariantList> all = rows(sql, values);
        return all.isEmpty() ? QString() : all.first().first().toString();
    }

    // Whether a statement runs at all (it must not, for a write).
    bool runs(const QString& sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return query.exec(sql);
    }

protected:
    QString m_name;
};

// A read-only connection of its own to a database file, removed again when done.
class ReadOnlyDatabase : public Queries {
public:
    explicit ReadOnlyDatabase(const QString& path) : Queries(QUuid::createUuid().toString())
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_open = db.open();
    }
    ~ReadOnlyDatabase()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;

    bool isOpen() const { return m_open; }

private:
    bool m_open = false;
};

// The program's own connection to the staged database, as the start-up scan
// makes it.
class StagedFontDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Module1::connectFontDatabase()) << ui.texts.join('\n').toStdString();
    }

    ScriptedUi ui;
    const Queries db{QString(Module1::kFontDatabaseConnection)};
};

// The file-name lookup: exactly the name, the name first among several, or last.
const QString kByFileName = QStringLiteral(
    "select FilBerryName from FontFiles where (FilFName LIKE ?) OR (FilFName LIKE ?) OR "
    "(FilFName LIKE ?)");

QVariantList fileNamePatterns(const QString& name)
{
    return {name, name + QStringLiteral(" %"), QStringLiteral("% ") + name};
}

QString stagedDatabase()
{
    return QDir(Platform::appFolder()).filePath(QStringLiteral("Kernwicks.db"));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Lookup {
    const char* what;
    QString sql;
    QVariantList values;
    std::string expected;
};

TEST_F(StagedFontDatabase, AnswersTheProgramsLookups)
{
    EXPECT_EQ(Module1::db.databaseName(), stagedDatabase());

    const QString supplier =
        QStringLiteral("select SupplierShortName from Suppliers where SupplierID=?");
    const QString byPSName = QStringLiteral("select FilBerryName from FontFiles where FilPSName=?");
    const Lookup lookups[] = {
        {"supplier letter", supplier, {"p"}, "adobe"},
        {"supplier letter as a capital", supplier, {"P"}, "adobe"},
        {"typeface code", "select TFShortName from Typefaces where TFID=?", {"tm"}, "times"},
        {"variant code", "select VNames from Variants where VID=?", {"8r"}, "TeXBase1Encoding"},
        {"PostScript name", byPSName, {"Times-Roman"}, "ptmr8a"},
        {"PostScript name in other case", byPSName, {"times-roman"}, "ptmr8a"},
        {"file name, \"_\" stored as \"~\"", kByFileName, fileNamePatterns("tir~~~~~"), "ptmr8a"},
        {"unknown supplier", supplier, {"?"}, ""},
    };
    for (const Lookup& lookup : lookups)
        EXPECT_EQ(db.first(lookup.sql, lookup.values).toStdString(), lookup.expected)
            << lookup.what;
}

TEST_F(StagedFontDatabase, HoldsTheFontListsWithIdsAsText)
{

    EXPECT_GT(db.first("select count(*) from FontFiles").toInt(), 2000);

    QStringList ids;
    for (const QVariantList& row :
         db.rows("select FilID from FontFiles where FilPSName=?", {"Times-Roman"})) {
        EXPECT_EQ(row.first().typeId(), QMetaType::QString) << "FilID must be text";
        ids << row.first().toString();
    }
    EXPECT_TRUE(ids.contains("0.4")) << qPrintable(ids.join(' '));

    // The AFM download window's list: Adobe's fonts by PostScript name.
    const QList<QVariantList> adobe =
        db.rows("Select FilBerryName, FilPSName, FilID, FilFName from "
                "FontFiles where FilSupplier='p' ORDER by FilPSName");
    ASSERT_GT(adobe.size(), 1000);
    EXPECT_EQ(adobe.size(),
              db.first("select count(*) from FontFiles where FilSupplier='P'").toInt());
    for (qsizetype i = 1; i < adobe.size(); ++i) {
        ASSERT_LE(adobe.at(i - 1).at(1).toString().compare(adobe.at(i).at(1).toString(),
                                                           Qt::CaseInsensitive),
                  0)
            << "row " << i;
    }
}

TEST(ProgramFontDatabase, IsOpenedReadOnly)
{
    // A copy of the staged file in an application folder of its own, so that
    // a write that goes through spoils nothing.
    ScriptedUi ui;
    QTemporaryDir app;
    const QString copy = app.filePath(QStringLiteral("Kernwicks.db"));
    ASSERT_TRUE(QFile::copy(stagedDatabase(), copy));
    const QByteArray before = fileBytes(copy);
    const QByteArray appDir = qgetenv("KERNWICK_APPDIR");
    qputenv("KERNWICK_APPDIR", app.path().toLocal8Bit());

    ASSERT_TRUE(Module1::connectFontDatabase());
    EXPECT_EQ(Module1::appdir, app.path());
    const Queries db{QString(Module1::kFontDatabaseConnection)};
    EXPECT_FALSE(db.runs("DELETE FROM Suppliers"));
    EXPECT_FALSE(db.runs("UPDATE Suppliers SET SupplierName = 'x'"));
    EXPECT_FALSE(db.runs("CREATE TABLE Extra (x)"));
    EXPECT_EQ(
        db.first("select SupplierShortName from Suppliers where SupplierID='p'").toStdString(),
        "adobe");
    Module1::db.close();
    EXPECT_EQ(fileBytes(copy), before);
    EXPECT_EQ(QDir(app.path()).entryList(QDir::Files), QStringList{"Kernwicks.db"});

    // Back to the staged file for the tests after this one.
    qputenv("KERNWICK_APPDIR", appDir);
    EXPECT_TRUE(Module1::connectFontDatabase());
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
}

// Runs the generator; answers its exit code (-1 when it did not run).
int makeFontDatabase(const QStringList& arguments, QString* errors = nullptr)
{
    QProcess generator;
    generator.start(QStringLiteral(KERNWICK_MAKEFONTDB), arguments);
    if (!generator.waitForFinished(60000) || generator.exitStatus() != QProcess::NormalExit)
        return -1;
    if (errors)
        *errors = QString::fromUtf8(generator.readAllStandardError());
    return generator.exitCode();
}

const QString kFixtures = QStringLiteral(KERNWICK_FONTNAME_FIXTURES);

class FontDatabaseGenerator : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(makeFontDatabase({"--min-fonts", "1", kFixtures, output()}), 0);
    }
    QString output() const { return m_dir.filePath("Kernwicks.db"); }

    QTemporaryDir m_dir;
};

struct FontRowCase {
    const char* psName;
    const char* berry;
    QVariant id;    // null for none
    QVariant files; // null for none
    const char* supplier;
};

TEST_F(FontDatabaseGenerator, ReadsEachFormOfTheFontLists)
{
    ReadOnlyDatabase db(output());
    ASSERT_TRUE(db.isOpen());
    const QVariant none;
    const FontRowCase cases[] = {
        // Berry PSName Vendor ID file
        {"Times-Roman", "ptmr8a", "0.4", "tir~~~~~", "p"},
        {"ApolloMT", "mapr8a", "1001", "ezr~~~~~", "m"},
        // Vendor placeholder without ID; an all-"_" file name is no name
        {"ScienceTypeCustomPi-No1T", "ppi028", none, none, "p"},
        // Berry PSName ID, the name with a blank
        {"Frutiger ExtraBlackCn", "l_____", "117.13", none, "l"},
        {"Aachen-Bold", "l_____", "1.0", none, "l"},
        // Berry PSName files
        {"NimbusRomNo9L-Regu", "utmr8a", none, "n021003l utmr~~~~", "u"},
        // A trailing remark is no file
        {"CircleFrameMT", "mpi201", none, none, "m"},
        // Berry PSName only
        {"Geneva", "eger8r", none, none, "e"},
        // A list named after no supplier letter takes the Berry name's first letter
        {"LucidaBright", "hlcr8a", none, "lbr", "h"},
        // Stray words between the name and the vendor are left out, also among the files
        {"LinotypeRussischBrot-EatRegular", "l_____", "0484", "ltrberg~", "l"},
    };
    for (const FontRowCase& c : cases) {
        const QList<QVariantList> rows =
            db.rows("select FilBerryName, FilID, FilFName, FilSupplier from FontFiles "
                    "where FilPSName=? order by rowid",
                    {c.psName});
        ASSERT_FALSE(rows.isEmpty()) << c.psName;
        const QVariantList& row = rows.first();
        EXPECT_EQ(row.at(0).toString().toStdString(), c.berry) << c.psName;
        EXPECT_EQ(row.at(1).isNull(), c.id.isNull()) << c.psName;
        EXPECT_EQ(row.at(1).toString().toStdString(), c.id.toString().toStdString()) << c.psName;
        EXPECT_EQ(row.at(2).isNull(), c.files.isNull()) << c.psName;
        EXPECT_EQ(row.at(2).toString().toStdString(), c.files.toString().toStdString()) << c.psName;
        EXPECT_EQ(row.at(3).toString().toStdString(), c.supplier) << c.psName;
    }
    // Every line once: the copy of linot-cd.map is skipped, weight.map is no list.
    EXPECT_EQ(db.first("select count(*) from FontFiles").toStdString(), "12");
}

TEST_F(FontDatabaseGenerator, ReadsTheCodeTablesAsPlainText)
{
    ReadOnlyDatabase db(output());
    ASSERT_TRUE(db.isOpen());
    const Lookup lookups[] = {
        {"texinfo markup",
         "select SupplierName from Suppliers where SupplierID=?",
         {"p"},
         "Adobe (p for PostScript)"},
        {"@TeX{}",
         "select SupplierName from Suppliers where SupplierID=?",
         {"q"},
         "TeX Gyre fonts from GUST Typefoundry"},
        {"list name not a supplier letter",
         "select SupplierID from Suppliers where SupplierShortName=?",
         {"yandy"},
         "-"},
        {"first name only", "select TFName from Typefaces where TFID=?", {"tm"}, "Times"},
        {"remark as the name",
         "select TFName from Typefaces where TFID=?",
         {"cm"},
         "Computer Modern"},
        {"names before the remark",
         "select VNames from Variants where VID=?",
         {"i"},
         "Italic Kursiv Ital"},
        {"remark when no names",
         "select VNames from Variants where VID=?",
         {"2"},
         "proportional digits, not tabular"},
        {"obsolete remark lines are no variants", "select count(*) from Variants", {}, "3"},
    };
    for (const Lookup& lookup : lookups)
        EXPECT_EQ(db.first(lookup.sql, lookup.values).toStdString(), lookup.expected)
            << lookup.what;
}

TEST_F(FontDatabaseGenerator, FileNameLookupMatchesWholeNamesAmongSeveral)
{
    ReadOnlyDatabase db(output());
    ASSERT_TRUE(db.isOpen());
    const struct {
        const char* name;
        const char* berry;
    } cases[] = {
        {"n021003l", "utmr8a"}, // first of two
        {"utmr~~~~", "utmr8a"}, // last of two
        {"tir~~~~~", "ptmr8a"}, // the only one
        {"n021003", ""},        // part of a name
        {"~~~~~~~~", ""},       // the placeholder was not stored
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.first(kByFileName, fileNamePatterns(c.name)).toStdString(), c.berry) << c.name;
}

TEST_F(FontDatabaseGenerator, FailedRunLeavesTheOldDatabaseAndNoPartOfANew)
{
    const QByteArray before = [&] {
        QFile file(output());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());

    const QString missing = m_dir.filePath("no-such-folder");
    const QString folder = m_dir.filePath("folder"); // written and then not renamed into place
    ASSERT_TRUE(QDir().mkdir(folder));
    const struct {
        const char* what;
        QStringList arguments;
    } runs[] = {
        {"fewer fonts than the default least number", {kFixtures, output()}},
        {"map folder missing", {"--min-fonts", "1", missing, output()}},
        {"output folder missing", {"--min-fonts", "1", kFixtures, missing + "/Kernwicks.db"}},
        {"output is a folder", {"--min-fonts", "1", kFixtures, folder}},
    };
    for (const auto& run : runs) {
        QString errors;
        EXPECT_EQ(makeFontDatabase(run.arguments, &errors), 1) << run.what;
        EXPECT_TRUE(errors.startsWith("makefontdb: ")) << run.what << ": " << qPrintable(errors);
        QStringList entries = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        entries.sort();
        EXPECT_EQ(entries.join(' ').toStdString(), "Kernwicks.db folder") << run.what;
        QFile file(output());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == before) << run.what << ": the old database changed";
    }
}

} // namespace
