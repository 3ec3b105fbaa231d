// The "Map" tab's copies of updmap.cfg and the check of the basic options, in
// the TeX sandbox with the real kpsewhich, updmap-sys and updmap-user.
#include "core/bdictionary.h"
#include "core/bprefs.h"
#include "core/init.h"
#include "core/module1.h"
#include "mainwindow/window1.h"
#include "maps/updmapoptions.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/app/appreset.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Options = std::array<QString, 5>;

// The tests compare the shown texts for equality, so these strings must match the program's
// wording to the letter, the line break in the second one included.
const QString kLw35Warning =
    "WARNING: Your setting for LW35 in updmap.cfg may not be optimal. Usually URWkb is preferred.";
const QString kBooleanWarning =
    "WARNING: At least one of the boolean options in updmap.cfg is set to false. They should in "
    "most cases be set to true.\nYou may make changes by pressing 'Other updmap settings' on the "
    "'updmap diffs' tab.";
const QString kQuestion = "Press Yes to avoid checking the updmap.cfg options in future";
// The order is LW35, dvipsPreferOutline, dvipsDownloadBase35, pdftexDownloadBase14,
// dvipdfmDownloadBase14. The cases below rely on it: "dvipsDownloadBase35 false" shows up at index
// 2.
const Options kDefaults = {"URWkb", "true", "true", "true", "true"};
// Values that no updmap.cfg here holds, so finding them again after a call proves that the call
// wrote none of the five entries.
const Options kUntouched = {"a", "b", "c", "d", "e"};

QString sqlDate(const QString& path)
{
    return QFileInfo(path).lastModified().toString("yyyy-MM-dd");
}

QStringList rowsOf(const ListBox* list)
{
    QStringList rows;
    for (int row = 0; row < list->rowCount(); ++row)
        rows << list->cell(row, 0) + " " + list->cell(row, 1) + " " + list->cell(row, 2);
    return rows;
}

// Points Module1's global tree variables at the sandbox for each test and puts the earlier values
// back afterwards. The sandbox is a member, so it exists before SetUp asks kpsewhich for the
// trees.
class FindUpdmap : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedDict = Module1::texmfdict;
        // All ten are saved before any is changed, including the home folder and the year, which
        // are set by hand further down rather than through kpsewhich.
        for (std::size_t i = 0; i < savedTrees.size(); ++i)
            savedTrees[i] = *trees()[i];
        // The tree variables as the start-up scan takes them from kpsewhich.
        const QStringList names = {"TEXMFCONFIG", "TEXMFVAR",  "TEXMFHOME",  "TEXMFSYSCONFIG",
                                   "TEXMFSYSVAR", "TEXMFMAIN", "TEXMFLOCAL", "TEXMFDIST"};
        Module1::texmfdict.clear();
        for (const QString& name : names)
            Module1::texmfdict[name] = TexSandbox::kpsewhich({"-var-value=" + name});
        // Pairs by position: names[6], TEXMFLOCAL, goes to trees()[6], texmflocal. A name inserted
        // in one list only would shift every later tree to the wrong variable.
        for (int i = 0; i < names.size(); ++i)
            *trees()[i] = Module1::texmfdict[names[i]];
        savedSearchPath = Module1::texmf;
        Module1::texmf = Module1::texmfTrees(TexSandbox::kpsewhich({"-var-value=TEXMF"}));
        Module1::homedir = sandbox.home();
        Module1::texliveyear = "2022";

        window = Window1();
        // The set-up of the first activation is not under test here.
        window->activated = true;
        // The active master maps, as the start-up scan lists them.
        const QString active = TexSandbox::kpsewhich({"pdftex.map"});
        window->Listbox1[0]->addRow("[M0]");
        // Keeps the part of the path before the first "pdftex/":
        // ".../fonts/map/pdftex/updmap/pdftex.map" becomes ".../fonts/map/". The row must be there
        // before findupdmap runs, since the expected text refers to [M0].
        window->Listbox1[0]->setCell(0, 1, active.left(active.indexOf("pdftex/")));
    }
    void TearDown() override
    {
        // The reset comes first, so whatever it does to these globals is overwritten by the saved
        // values.
        resetApplication();
        Module1::texmfdict = savedDict;
        Module1::texmf = savedSearchPath;
        for (std::size_t i = 0; i < savedTrees.size(); ++i)
            *trees()[i] = savedTrees[i];
    }

    // The Module1 tree variables the test sets, in the order of the names above,
    // then the home folder and the year.
    static std::array<QString*, 10> trees()
    {
        return {&Module1::texmfconfig,    &Module1::texmfvar,    &Module1::texmfhome,
                &Module1::texmfsysconfig, &Module1::texmfsysvar, &Module1::texmfmain,
                &Module1::texmflocal,     &Module1::texmfdist,   &Module1::homedir,
                &Module1::texliveyear};
    }

    // The preferences as the next run of the program reads them.
    static std::optional<int> storedIgnore()
    {
        // Drops the values held in memory, so the answer comes from the file. An empty result
        // means the key was not stored, which differs from a stored 0.
        BPrefs::resetForTesting();
        if (!BPrefs::HasKey("ignoreupdmap"))
            return std::nullopt;
        return BPrefs::intValue("ignoreupdmap");
    }

    // Functions rather than constants, because the tree variables get their sandbox values only in
    // SetUp, after the fixture's members are built.
    QString personalCopy() const { return Module1::texmfconfig + "/web2c/updmap.cfg"; }
    QString mainCopy() const { return Module1::texmfmain + "/web2c/updmap.cfg"; }

    TexSandbox sandbox;
    RecordingPrivileged privileged{true};
    ScriptedUi ui;
    // The word "class" is needed because a function of the same name hides the type.
    class Window1* window = nullptr;
    QMap<QString, QString> savedDict;
    QStringList savedSearchPath;
    std::array<QString, 10> savedTrees;
};

TEST_F(FindUpdmap, SystemCopiesOnlyTakeTheOptionsFromUpdmapSys)
{
    // Debian's copies hold no option lines: the values must come from updmap-sys.
    QFile main(mainCopy());
    ASSERT_TRUE(main.open(QIODevice::ReadOnly));
    // Guards the premise: if the main copy had an LW35 line, the default values expected below
    // would not show that updmap-sys supplied them.
    ASSERT_FALSE(Module1::updmapOptions(QString::fromUtf8(main.readAll()))[0].has_value());
    const QString local = sandbox.texmflocal() + "/web2c/updmap-local.cfg";
    writeFile(local, "Map extra.map\n");
    // Set beforehand so that the false expected afterwards shows that reading the options clears
    // the flag.
    window->updmapcchanged = true;

    window->findupdmap();

    EXPECT_EQ(ui.texts, QStringList());
    EXPECT_TRUE(rowsOf(window->Listbox1[1]).isEmpty());
    // Debian's own copy, which updmap reads before the distribution's, is a
    // system copy too.
    const QString debianCopy = "/usr/share/texmf/web2c/updmap.cfg";
    // This copy lies outside the sandbox, so the test depends on the machine having it; stopping
    // here gives a clearer failure than the row comparison would.
    ASSERT_TRUE(QFileInfo::exists(debianCopy));
    EXPECT_EQ(rowsOf(window->Listbox1[2]),
              QStringList({"[S0] " + debianCopy + " " + sqlDate(debianCopy),
                           "[S1] " + mainCopy() + " " + sqlDate(mainCopy()),
                           "[S2] " + local + " " + sqlDate(local)}));
    EXPECT_EQ(window->percfg, "");
    // Of the three system rows, the first one becomes the system copy, the same one the text names
    // as [S0].
    EXPECT_EQ(window->syscfg, debianCopy);
    EXPECT_EQ(window->StaticText20->text(),
              "• The system master font map [M0] was most likely generated from [S0] using "
              "updmap-sys.\n• There is an updmap-local.cfg [S2]. Use 'tlmgr generate updmap' "
              "(without quotes) to append to updmap.cfg.");
    EXPECT_TRUE(window->RadioButton1[0]->isChecked());
    EXPECT_FALSE(window->RadioButton1[1]->isChecked());
    EXPECT_EQ(window->updmapc, kDefaults);
    EXPECT_FALSE(window->updmapcchanged);
    // The key is saved as 0 even though no warning came up and no question was asked.
    EXPECT_EQ(storedIgnore(), 0);
    // The file holds the key in the spelling the preferences dialog writes.
    QFile prefs(BPrefs::PrefsFile());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    QStringList keys;
    // Text that does not convert gives an empty dictionary, so the check of the keys fails with a
    // message instead of the test reading an empty optional.
    const BDict stored = BDictionary::Convert(prefs.readAll().mid(9)).value_or(BDict());
    for (const auto& pair : stored.pairs())
        keys << pair.first;
    // This comparison minds letter case, unlike the preference lookup, which also accepts
    // "IgnoreUpdmap" in a later test.
    EXPECT_TRUE(keys.contains("ignoreupdmap")) << keys.join(' ').toStdString();
}

TEST_F(FindUpdmap, PersonalCopyIsChosenReadAndChecked)
{
    // Each row gives the personal copy's content, the five options read from it, the warnings in
    // the order shown, and the answer to the question that follows them.
    const struct {
        const char* name;
        QByteArray configCopy;
        Options expected;
        QStringList warnings;
        bool answerYes;
    } cases[] = {
        {"LW35 between blanks",
         "  LW35   ADOBEkb  \n",
         {"ADOBEkb", "true", "true", "true", "true"},
         {kLw35Warning},
         false},
        {"LW35 and a false option, answered Yes",
         "LW35 ADOBE\ndvipsPreferOutline false\n",
         {"ADOBE", "false", "true", "true", "true"},
         {kLw35Warning, kBooleanWarning},
         true},
        {"letter case only",
         "LW35 urwKB\npdftexDownloadBase14 TRUE\n",
         {"urwKB", "true", "true", "TRUE", "true"},
         {},
         false},
        // The copy's reading skips the line, but updmap takes a tab as a
        // separator: the value it uses comes through its report.
        {"a tab-separated line",
         "LW35 URWkb\ndvipsDownloadBase35\tfalse\n",
         {"URWkb", "true", "false", "true", "true"},
         {kBooleanWarning},
         false},
        {"a false option, answered No",
         "LW35 URWkb\ndvipdfmDownloadBase14 false\n",
         {"URWkb", "true", "true", "true", "false"},
         {kBooleanWarning},
         false},
    };
    const QString homeCopy = Module1::texmfhome + "/web2c/updmap.cfg";
    // A second personal copy with a value that no case expects: were it read in place of the one
    // in TEXMFCONFIG, "URW" would turn up in the options.
    writeFile(homeCopy, "LW35 URW\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(personalCopy(), c.configCopy);
        // Removes the rows of the case before, so that numbering starts at [P0] again.
        window->Clearitems();
        // Each case starts without preferences.
        QFile::remove(BPrefs::PrefsFile());
        BPrefs::resetForTesting();
        ui.texts.clear();
        // An answer is queued only when a question will come; a spare one would stay pending and
        // fail the count below.
        if (!c.warnings.isEmpty())
            c.answerYes ? ui.answerYes() : ui.answerNo();

        window->findupdmap();

        EXPECT_EQ(rowsOf(window->Listbox1[1]),
                  QStringList({"[P0] " + personalCopy() + " " + sqlDate(personalCopy()),
                               "[P1] " + homeCopy + " " + sqlDate(homeCopy)}));
        EXPECT_EQ(window->percfg, personalCopy());
        EXPECT_TRUE(window->RadioButton1[1]->isChecked());
        EXPECT_EQ(window->updmapc, c.expected);
        // One question follows all the warnings together: two warnings make three texts, and no
        // warning means no question.
        const QStringList shown =
            c.warnings.isEmpty() ? QStringList() : c.warnings + QStringList{kQuestion};
        EXPECT_EQ(ui.texts, shown);
        EXPECT_EQ(ui.pendingAnswers(), 0);
        EXPECT_EQ(storedIgnore(), c.answerYes ? 1 : 0);
    }
}

TEST_F(FindUpdmap, IgnoreUpdmapReadsNothingShowsNothingSavesNothing)
{
    writeFile(personalCopy(), "LW35 ADOBE\n");
    // The other spelling of the key must work too. The value is set in memory only, which the
    // missing preferences file at the end confirms.
    BPrefs::setValue("IgnoreUpdmap", 1);
    window->updmapc = kUntouched;

    window->findupdmap();

    EXPECT_EQ(window->percfg, personalCopy()); // the rows are still listed
    EXPECT_EQ(window->updmapc, kUntouched);
    EXPECT_EQ(ui.texts, QStringList());
    EXPECT_FALSE(QFile::exists(BPrefs::PrefsFile()));
}

TEST_F(FindUpdmap, NoVisibleChoiceSelectsNothing)
{
    window->RadioButton1[0]->hide();
    // Turns the options check off, leaving only the choice of the radio button under test.
    BPrefs::setValue("ignoreupdmap", 1);

    window->findupdmap();

    EXPECT_EQ(window->syscfg, "/usr/share/texmf/web2c/updmap.cfg");
    // With the same copies the first test finds this button checked; here it is hidden, so neither
    // it nor the personal one is selected.
    EXPECT_FALSE(window->RadioButton1[0]->isChecked());
    EXPECT_FALSE(window->RadioButton1[1]->isChecked());
}

TEST_F(FindUpdmap, PersonalChosenWithoutCopyTakesWhatUpdmapUserUses)
{
    // No personal copy exists, so updmap-user falls back on this system one; its LW35 value
    // differs from the default and can be recognised in the result.
    writeFile(sandbox.texmfsysconfig() + "/web2c/updmap.cfg", "LW35 ADOBEkb\n");
    window->RadioButton1[1]->setChecked(true);
    window->updmapc = kUntouched;
    window->updmapcchanged = true;

    window->UpdmapOpts();

    EXPECT_EQ(window->updmapc, Options({"ADOBEkb", "true", "true", "true", "true"}));
    EXPECT_FALSE(window->updmapcchanged);
}

TEST_F(FindUpdmap, FailedSearchListsOnlyTheLocalCopy)
{
    // TeX programs from a folder whose kpsewhich fails and that has no updmap.
    const QString texbin = sandbox.root() + "/failing-bin";
    writeFile(texbin + "/kpsewhich", "#!/bin/sh\necho 'kpsewhich: broken' >&2\nexit 1\n");
    // The script needs the execute permission to be started and the read permission for the shell
    // to read it.
    QFile::setPermissions(texbin + "/kpsewhich", QFile::ReadOwner | QFile::ExeOwner);
    const QString local = sandbox.texmflocal() + "/web2c/updmap-local.cfg";
    writeFile(local, "Map extra.map\n");
    BPrefs::setValue("ignoreupdmap", 1);
    // The failure report is a modal dialog and would wait for a user, so it is closed as soon as
    // it opens.
    ui.onModal([](QDialog* dialog) { dialog->reject(); });
    qputenv("KERNWICK_TEXBIN", texbin.toLocal8Bit());

    window->findupdmap();
    window->updmapc = kUntouched;
    window->UpdmapOpts();
    // The variable holds for the whole process, so it is removed before the checks; otherwise
    // later tests would run the failing kpsewhich.
    qunsetenv("KERNWICK_TEXBIN");

    EXPECT_EQ(ui.modalTitles.size(), 1); // the runner's failure report
    EXPECT_TRUE(rowsOf(window->Listbox1[1]).isEmpty());
    // The local file is found through the TEXMFLOCAL variable, without kpsewhich. As the only row
    // it is numbered [S0], where the first test has it as [S2].
    EXPECT_EQ(rowsOf(window->Listbox1[2]), QStringList({"[S0] " + local + " " + sqlDate(local)}));
    EXPECT_EQ(window->percfg, "");
    // updmap-local.cfg is listed among the system rows but is not taken as the system copy, so the
    // path stays empty.
    EXPECT_EQ(window->syscfg, "");
    EXPECT_TRUE(window->StaticText20->text().endsWith(
        "• There is an updmap-local.cfg [S0]. Use 'tlmgr generate updmap' (without quotes) to "
        "append to updmap.cfg."));
    // Neither a copy nor updmap to ask: the entries stay.
    EXPECT_EQ(window->updmapc, kUntouched);
}

} // namespace
