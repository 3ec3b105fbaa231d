// Writing the basic options into updmap.cfg: the rewrite of option lines, what
// a change takes, the command texts, and changeconfigoptions in the TeX
// sandbox with the real updmap-user and updmap-sys.
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "core/shell.h"
#include "mainwindow/window1.h"
#include "maps/optionsrewrite.h"
#include "maps/updmapchoiceswin.h"
#include "maps/updmapcommand.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "tests/app/appreset.h"
#include "tests/kit/failingtexprogram.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/umask.h"
#include "tests/maps/filecontents.h"
#include "tests/maps/maptestfiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

using namespace Module1;

namespace {

using Options = std::array<QString, 5>;
// The five values stand in a fixed order that the tables below rely on: 0 is LW35, 1
// dvipsPreferOutline, 2 dvipsDownloadBase35, 3 pdftexDownloadBase14 and 4 dvipdfmDownloadBase14.
// With kNew a line of key 3 must therefore end in "true" and a line of key 4 in "false".
const Options kNew = {"URWkb", "true", "false", "true", "false"};

} // namespace

// Each text is rewritten with kNew and compared byte for byte, so an expected text also fixes what
// must not change: line ends, comments, blank lines and the lack of a final line end.
TEST(OptionLines, RewriteKeepsAllButTheValues)
{
    const struct {
        const char* name;
        QByteArray text;
        QByteArray expected;
        // One flag per key in the order of Options, true when the text has a line that was
        // rewritten for that key. A key followed by a tab, a key without a value and a commented
        // key count as absent, so the flags of that case are all false although the names occur in
        // the text.
        std::array<bool, 5> present;
    } cases[] = {
        {"leading blanks, key spelling, comment after the value",
         "  lw35   ADOBE   # old\nMap a.map\n",
         "lw35 URWkb\nMap a.map\n",
         {true, false, false, false, false}},
        {"a tab between key and value, a key alone, comments: kept",
         "LW35\tURW\ndvipsPreferOutline\n  # LW35 URW\n#dvipsDownloadBase35 true\n",
         "LW35\tURW\ndvipsPreferOutline\n  # LW35 URW\n#dvipsDownloadBase35 true\n",
         {false, false, false, false, false}},
        {"two lines of one key both take the value",
         "dvipsDownloadBase35 true\nMap b.map\ndvipsDownloadBase35 TRUE\n",
         "dvipsDownloadBase35 false\nMap b.map\ndvipsDownloadBase35 false\n",
         {false, false, true, false, false}},
        {"a missing key gets no line; no final line end stays so",
         "pdftexDownloadBase14 false\ndvipsPreferOutline false",
         "pdftexDownloadBase14 true\ndvipsPreferOutline true",
         {false, true, false, true, false}},
        {"CR LF line ends stay, blank lines too",
         "LW35 URW\r\n\r\ndvipdfmDownloadBase14 true\r\nMap c.map\r\n",
         "LW35 URWkb\r\n\r\ndvipdfmDownloadBase14 false\r\nMap c.map\r\n",
         {true, false, false, false, true}},
        {"bytes of other lines kept as they are",
         "# caf\xe9 (Latin-1)\nLW35 URW\n\n",
         "# caf\xe9 (Latin-1)\nLW35 URWkb\n\n",
         {true, false, false, false, false}},
        {"an empty file", "", "", {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OptionLines lines = rewriteOptionLines(c.text, kNew);
        EXPECT_EQ(lines.text, c.expected);
        EXPECT_EQ(lines.present, c.present);
        // A second save changes nothing more: no line is added per save.
        EXPECT_EQ(rewriteOptionLines(lines.text, kNew).text, c.expected);
    }
    // A value that is not known leaves its line as it was.
    EXPECT_EQ(rewriteOptionLines("LW35 URW\n", {"", "true", "true", "true", "true"}).text,
              "LW35 URW\n");
}

// planOptionsChange splits a change in two: what can be written into the lines of an editable
// copy, and what is left for --setoption. A key goes to --setoption only if its value differs from
// the one read and the copy has no line for it.
TEST(OptionLines, WhatAChangeTakes)
{
    // The values in force before the change. They are compared without regard to case: "urwkb" in
    // the first case is no change against "URWkb", so only keys 2 and 4, which went from true to
    // false, are set.
    const Options read = {"URWkb", "true", "true", "true", "true"};
    const struct {
        const char* name;
        // No value means that the copy must not be edited, which is not the same as an empty text.
        std::optional<QByteArray> editable;
        Options values;
        // No value means that the file is not written at all. As soon as the copy has one option
        // line a text is returned, even if it equals the old one, as in the case with "LW35 URW".
        std::optional<QByteArray> rewritten;
        QList<int> setKeys;
    } cases[] = {
        {"a copy that must not be edited: the changed keys only",
         std::nullopt,
         {"urwkb", "true", "false", "true", "false"},
         std::nullopt,
         {2, 4}},
        {"an editable copy with every line: a rewrite alone",
         "LW35 URWkb\ndvipsPreferOutline true\ndvipsDownloadBase35 true\n"
         "pdftexDownloadBase14 true\ndvipdfmDownloadBase14 true\n",
         {"ADOBE", "true", "false", "true", "true"},
         "LW35 ADOBE\ndvipsPreferOutline true\ndvipsDownloadBase35 false\n"
         "pdftexDownloadBase14 true\ndvipdfmDownloadBase14 true\n",
         {}},
        {"an editable copy without option lines is not touched",
         "Map a.map\n",
         {"ADOBE", "true", "true", "true", "true"},
         std::nullopt,
         {0}},
        {"lines for some keys, --setoption for the others changed",
         "LW35 URW\n",
         {"URW", "false", "true", "true", "true"},
         "LW35 URW\n",
         {1}},
        {"an empty value is never set",
         std::nullopt,
         {"", "true", "true", "true", "true"},
         std::nullopt,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the case "lines for some keys", LW35 differs from the value read but has a line in
        // the copy, so the rewrite covers it. dvipsPreferOutline went from true to false and has
        // no line, which leaves key 1 for --setoption.
        const OptionsChange change = planOptionsChange(c.editable, c.values, read);
        EXPECT_EQ(change.rewritten, c.rewritten);
        EXPECT_EQ(change.setKeys, c.setKeys);
    }
}

TEST(OptionLines, CommandTexts)
{
    // The last value holds a quote and a command substitution to test the quoting. Inside single
    // quotes the shell leaves $(x) alone, and the quote itself is written as '\'' (close, escaped
    // quote, reopen), so "it's" becomes it'\''s.
    const Options values = {"ADOBEkb", "false", "true", "true", "it's $(x)"};
    const QString bin = "/usr/bin";
    const struct {
        OptionsTarget::Kind kind;
        // Decides how sudo is called for the system target: the cases with 0 and 1 expect "sudo
        // -H", the one with 2 expects plain "sudo". The personal target runs updmap-user without
        // sudo, whatever the method.
        int method;
        QList<int> keys;
        QString expected;
    } cases[] = {
        {OptionsTarget::Personal,
         1,
         {0},
         "'/usr/bin/updmap-user' --nohash --nomkmap --setoption 'LW35=ADOBEkb'"},
        {OptionsTarget::System,
         1,
         {0, 1},
         "/usr/bin/sudo -H '/usr/bin/updmap-sys' --nohash --nomkmap --setoption 'LW35=ADOBEkb' "
         "--setoption "
         "'dvipsPreferOutline=false'"},
        {OptionsTarget::System,
         2,
         {4},
         "/usr/bin/sudo '/usr/bin/updmap-sys' --nohash --nomkmap --setoption "
         "'dvipdfmDownloadBase14=it'\\''s $(x)'"},
        {OptionsTarget::System,
         0,
         {3},
         "/usr/bin/sudo -H '/usr/bin/updmap-sys' --nohash --nomkmap --setoption "
         "'pdftexDownloadBase14=true'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setOptionCommand(c.kind, c.method, bin, c.keys, values), c.expected);
    // Root reads the work copy only out of the folder made, checked.
    const Platform::WorkFolder work{"/home/u/Documents/tmp1234567", 7, 42};
    // The work copy is read only through the descriptor root checked.
    const Platform::WrittenFile copy{"updmap.cfg", 7, 43};
    // The work copy is first installed under a temporary name in the folder of the target and then
    // renamed over it, so a failed install leaves the old updmap.cfg as it was: "&&" runs mv only
    // after install succeeded. With -T a folder of that name is not taken as a place to copy into.
    EXPECT_EQ(copyBackCommand(work, copy, "/etc/texmf/web2c/updmap.cfg",
                              "/etc/texmf/web2c/updmap.cfg.tmp1234567"),
              work.rootStep(copy,
                            [](const QString& path) {
                                // The mode is spelled out as 0644, so that the umask of the caller
                                // has no say in it.
                                return "/usr/bin/install -m u=rw,go=r -T -- '" + path +
                                       "' '/etc/texmf/web2c/updmap.cfg.tmp1234567'";
                            }) +
                  " && /usr/bin/sudo /bin/mv -fT -- "
                  "'/etc/texmf/web2c/updmap.cfg.tmp1234567' '/etc/texmf/web2c/updmap.cfg'");
}

namespace {

// Asks the real updmap what it has in force instead of reading a file. The output has more than
// one line; trimming takes only the blanks and line ends at its two ends.
QString showOption(const char* program, const char* key)
{
    return QString::fromUtf8(
               Platform::runProgram(Platform::texProgram(program), {"--showoption", key}, {}, -1)
                   .output)
        .trimmed();
}

// A test first writes the updmap.cfg files it needs, then calls start(), because the main window
// takes up its paths and values when the program starts. Then come chooseOptions(), which leaves
// the values waiting in the window, and changeconfigoptions(), which writes them.
class ChangeOptions : public ::testing::Test {
protected:
    void SetUp() override { resetApplication(); }
    void TearDown() override
    {
        resetApplication();
        // changeconfigoptions leaves the path of its work folder in this global; without the reset
        // it would carry over into the next test.
        Module1::tmpfolder.clear();
    }

    // The privileged commands run without sudo.
    void start()
    {
        startProgram(ui);
        window = Window1();
        BPrefs::setValue("sudo", 0);
    }

    // "Other updmap settings", then clicks in the dialog and "OK".
    void chooseOptions(const std::function<void(class updmapchoicesWin*)>& clicks)
    {
        window->PushButton12->click();
        class updmapchoicesWin* dialog = updmapchoicesWin();
        clicks(dialog);
        dialog->PushButton2->click();
        // A failed ASSERT here leaves only this helper, not the test that called it. Clearing the
        // texts afterwards means that later checks of ui.texts see just the messages of
        // changeconfigoptions.
        ASSERT_TRUE(window->updmapcchanged);
        ui.texts.clear();
    }

    // An empty list tells that a change was made without a work copy, since work folders are made
    // in the documents folder under names starting with "tmp".
    QStringList workFolders() const
    {
        return QDir(sandbox.documents()).entryList({"tmp*"}, QDir::Dirs);
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    // Keeps each chain handed over in calls, while the changes still reach the files of the
    // sandbox. A test can set outcome to play a hand-over that did not take place.
    RecordingPrivileged privileged{true};
    class Window1* window = nullptr;
};

} // namespace

// LW35 has a line in the personal copy and gets its new value there. pdftexDownloadBase14 has
// none, so updmap-user adds it, which is why it ends up after "Map lm.map".
TEST_F(ChangeOptions, PersonalCopyIsRewrittenInPlaceAndLackingKeysSet)
{
    const QString copy = TexSandbox::kpsewhich({"-var-value=TEXMFCONFIG"}) + "/web2c/updmap.cfg";
    writeFile(copy, "# mine\nLW35 URW\ndvipsPreferOutline true\nMap lm.map\n");
    ui.answerNo(); // the start-up check of the options: LW35 is not URWkb
    start();
    ASSERT_TRUE(window->RadioButton1[1]->isChecked());
    ASSERT_EQ(window->percfg, copy);
    // The radio buttons choose the value of LW35 and the check boxes stand for the other four
    // keys, so CheckBox1[n] belongs to option n + 1: CheckBox1[2] is key 3.
    chooseOptions([](class updmapchoicesWin* d) {
        d->RadioButton1[1]->click();
        d->CheckBox1[2]->click(); // pdftexDownloadBase14, which the copy lacks
    });
    // Choosing "System" afterwards does not send the values there.
    window->RadioButton1[0]->setChecked(true);

    EXPECT_TRUE(window->changeconfigoptions({}));

    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("\n").toStdString();
    EXPECT_EQ(fileContents(copy), "# mine\nLW35 URWkb\ndvipsPreferOutline true\nMap lm.map\n"
                                  "pdftexDownloadBase14 false\n");
    EXPECT_TRUE(workFolders().isEmpty());
    // "<missing>" is what fileContents gives for a file that is not there, so no system copy was
    // created.
    EXPECT_EQ(fileContents(sandbox.texmfsysconfig() + "/web2c/updmap.cfg"), "<missing>");
}

TEST_F(ChangeOptions, SystemCopyGoesThroughAWorkCopyAndTheHandOver)
{
    const QString copy = sandbox.texmfsysconfig() + "/web2c/updmap.cfg";
    // The value of dvipsPreferOutline does not change here, yet its line is written anew as key,
    // one blank and value: the double blanks and the note are gone from the text expected below.
    writeFile(copy, "LW35 URWkb\ndvipsPreferOutline  true  # note\n# mine\n");
    start();
    ASSERT_TRUE(window->RadioButton1[0]->isChecked());
    ASSERT_EQ(window->syscfg, copy);
    BPrefs::setValue("method", 2);
    // The log has to be open before the change, and it is closed before its text is compared.
    Module1::makelogfile(sandbox.documents());
    chooseOptions([](class updmapchoicesWin* d) {
        d->RadioButton1[2]->click();
        d->CheckBox1[2]->click(); // pdftexDownloadBase14, which the copy lacks
    });

    {
        // With umask 077 a file created with the usual 0666 would become 0600 and be unreadable
        // for other users. The check of the mode further down expects 0644 all the same.
        const Umask restrictive(077);
        EXPECT_TRUE(window->changeconfigoptions({}));
    }
    Module1::endjoblog();

    const QStringList folders = workFolders();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(QRegularExpression("^tmp[0-9]{7}$").match(folders[0]).hasMatch())
        << folders[0].toStdString();
    const QString work = sandbox.documents() + "/" + folders[0];
    EXPECT_EQ(Module1::tmpfolder, work);
    const QString workCopy = work + "/updmap.cfg";
    ASSERT_EQ(privileged.calls.size(), 1);
    // The text as handed over with "sudo" 0, the work copy as it was written.
    QString refusal;
    // The expected command needs the same record of the work copy as the program used, so it is
    // taken from the folder left on disk.
    const std::optional<Platform::WrittenFile> written =
        heldJobFolder(work).writtenFile("updmap.cfg", &refusal);
    ASSERT_TRUE(written) << refusal.toStdString();
    // Two steps in this order: the work copy goes back, then --setoption adds the key that had no
    // line. OnlyAfterOk keeps updmap-sys from changing the old copy when the first step failed.
    // The temporary name is the target's plus the folder's, such as updmap.cfg.tmp1234567.
    EXPECT_EQ(privileged.calls[0].chain,
              stripSudo(Module1::updmapChain(
                  {copyBackCommand(heldJobFolder(work), *written, copy, copy + "." + folders[0]),
                   "/usr/bin/sudo " + shq(Platform::texProgram("updmap-sys")) +
                       " --nohash --nomkmap --setoption 'pdftexDownloadBase14=false'"},
                  Platform::StepJoin::OnlyAfterOk)));
    EXPECT_EQ(fileContents(copy), "LW35 ADOBE\ndvipsPreferOutline true\n# mine\n"
                                  "pdftexDownloadBase14 false\n");
    EXPECT_FALSE(QFileInfo::exists(copy + "." + folders[0]));
    // Readable by all, whatever the umask of the commands that put it there.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &status), 0);
    // The mask 07777 drops the file type and keeps the permissions with the set-id and sticky
    // bits, so those must be off too.
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(fileContents(sandbox.documents() + "/logfile.txt"),
              ("Created working copy of " + copy + " as " + workCopy + "\nCopied " + workCopy +
               " to " + copy + "\n")
                  .toUtf8());
}

// Here syscfg is a link to a shipped file, which must not be edited. The change goes through
// --setoption alone, and updmap-sys writes its own copy under TEXMFSYSCONFIG.
TEST_F(ChangeOptions, DebiansSystemCopyIsChangedThroughUpdmapSys)
{
    start();
    const QString debianCopy = window->syscfg;
    ASSERT_TRUE(QFileInfo(debianCopy).isSymLink()) << debianCopy.toStdString();
    const QString dist = TexSandbox::kpsewhich({"-var-value=TEXMFDIST"});
    const QStringList shipped = {debianCopy, dist + "/web2c/updmap.cfg"};
    QList<QByteArray> before;
    QList<QDateTime> dates;
    for (const QString& file : shipped) {
        before << fileContents(file);
        dates << QFileInfo(file).lastModified();
    }
    // Comparing the folder's entries also catches a file added beside the shipped one, which the
    // checks of contents and dates would miss.
    const QStringList distWeb2c = QDir(dist + "/web2c").entryList(QDir::AllEntries);
    chooseOptions([](class updmapchoicesWin* d) { d->RadioButton1[3]->click(); });

    EXPECT_TRUE(window->changeconfigoptions({}));

    ASSERT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(privileged.calls[0].chain,
              stripSudo(Platform::Chain::toEnd("/usr/bin/sudo -H " +
                                               shq(Platform::texProgram("updmap-sys")) +
                                               " --nohash --nomkmap --setoption 'LW35=ADOBEkb'")));
    // The leading line end ties the match to the start of a line, and " (" to the end of the
    // value.
    EXPECT_TRUE(showOption("updmap-sys", "LW35").contains("\nLW35=ADOBEkb ("))
        << showOption("updmap-sys", "LW35").toStdString();
    for (qsizetype i = 0; i < shipped.size(); ++i) {
        EXPECT_EQ(fileContents(shipped[i]), before[i]) << shipped[i].toStdString();
        EXPECT_EQ(QFileInfo(shipped[i]).lastModified(), dates[i]) << shipped[i].toStdString();
    }
    EXPECT_EQ(QDir(dist + "/web2c").entryList(QDir::AllEntries), distWeb2c);
    EXPECT_TRUE(workFolders().isEmpty());

    // After the refresh the copy updmap-sys wrote comes first, with the new value.
    ui.answerNo(); // the options check: LW35 is no longer URWkb
    window->Refresh();
    EXPECT_EQ(window->Listbox1[2]->cell(0, 1), sandbox.texmfsysconfig() + "/web2c/updmap.cfg");
    EXPECT_EQ(window->updmapc[0], "ADOBEkb");
}

TEST_F(ChangeOptions, WhatWasNotWrittenIsSaid)
{
    start();
    // Current updmap accepts dvipdfmDownloadBase14 and leaves it as it was.
    chooseOptions([](class updmapchoicesWin* d) { d->CheckBox1[3]->click(); });
    // The commands ran without an error, but success is judged by the values in force afterwards,
    // so an option that updmap left unchanged still gives false and is named.
    EXPECT_FALSE(window->changeconfigoptions({}));
    EXPECT_EQ(privileged.calls.size(), 1);
    EXPECT_EQ(ui.texts, QStringList{"updmap-sys did not set these options: dvipdfmDownloadBase14"});

    // Commands that did not run are told by why, once; commands that ran and
    // failed by their status.
    ui.texts.clear();
    // The chosen values are still waiting after the failed attempt, so the call can be repeated
    // without the dialog. Only the reason for the missing run may be told, not also the list of
    // options that were not set.
    privileged.outcome = HandOver::Dismissed;
    EXPECT_FALSE(window->changeconfigoptions({}));
    EXPECT_EQ(ui.texts, QStringList{handOverFailure(HandOver::Dismissed)});

    ui.texts.clear();
    privileged.outcome = HandOver::Ran;
    {
        // Lives only for this one call; its updmap-sys ends with status 1, the number the message
        // must repeat.
        const FailingTexProgram failing(sandbox.root() + "/failing/bin", "updmap-sys", 1);
        EXPECT_FALSE(window->changeconfigoptions({}));
    }
    EXPECT_EQ(ui.texts, QStringList{"The options may not have been written to updmap.cfg: the "
                                    "commands ended with status 1."});

    ui.texts.clear();
    privileged.calls.clear();
    // Without a target nothing may be handed over. The calls were emptied just before, so that the
    // last check speaks for this attempt alone.
    window->updmapctarget.kind = OptionsTarget::None;
    EXPECT_FALSE(window->changeconfigoptions({}));
    EXPECT_EQ(ui.texts, QStringList{"The options were not written: choose System or Personal on "
                                    "the 'updmap diffs' tab first."});
    EXPECT_TRUE(privileged.calls.isEmpty());
}
