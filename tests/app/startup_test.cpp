// Start-up: the order of its steps, the first steps of the start-up scan, and
// the rules that find the administrator state and the TeX Live year.
#include "app/app.h"
#include "app/menubar1.h"
#include "app/startup.h"
#include "core/bprefs.h"
#include "core/filetypes1.h"
#include "core/init.h"
#include "core/module1.h"
#include "mainwindow/window1.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/app/appreset.h"
#include "tests/kit/eventwait.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { resetApplication(); }
    void TearDown() override { resetApplication(); }

    // The first run's set-up opens the preferences dialog: cancel it.
    void cancelPreferencesDialog()
    {
        ui.onModal([](QDialog* dialog) { dialog->reject(); });
    }

    ScriptedUi ui;
};

// The year that "tex --version" names, asked of the program itself.
QString yearOfTexVersion()
{
    const QString version = QString::fromLocal8Bit(
        Platform::runProgram(Platform::texProgram("tex"), {"--version"}).output);
    return QRegularExpression("TeX Live (\\d{4})").match(version).captured(1);
}

} // namespace

TEST_F(StartupTest, StepsRunInOrderAndTheMainWindowIsActivatedOnlyByTheEventLoop)
{
    TexSandbox sandbox;
    RecordingDesktop desktop;
    cancelPreferencesDialog();

    _Startup();

    // File types, the application with its menu bar, the handlers.
    EXPECT_TRUE(FileTypes1::initialized());
    ASSERT_NE(App(), nullptr);
    EXPECT_EQ(App()->menuBar, MenuBar1());
    EXPECT_TRUE(App()->hasHandler("FileAbout"));
    EXPECT_TRUE(App()->hasHandler("aWindow"));
    // The main window, with the same menu bar and its open handler run.
    ASSERT_TRUE(mainWindowExists());
    EXPECT_EQ(Window1()->menuBar(), MenuBar1());
    EXPECT_EQ(Window1()->toplevel.size(), 19);
    // The scan's first steps.
    EXPECT_EQ(Module1::sq, "'");
    EXPECT_EQ(Module1::dq, "\"");
    EXPECT_EQ(Module1::lf, "\n");
    EXPECT_EQ(Module1::tab, "\t");
    EXPECT_EQ(Module1::cr, "\r");
    EXPECT_EQ(Module1::homedir, sandbox.home());
    EXPECT_EQ(Module1::texliveyear, yearOfTexVersion());
    EXPECT_TRUE(QFile::exists(BPrefs::PrefsFile()));
    EXPECT_TRUE(Module1::prefsflag);
    EXPECT_FALSE(App()->quitRequested());

    // Nothing has activated the main window yet: that is the event loop's.
    EXPECT_FALSE(Window1()->activated);
    EXPECT_TRUE(waitForEvent([] { return Window1()->activated; }));
    EXPECT_EQ(ui.modalTitles, QStringList{"Preferences"});
    // The loop's first round also asks for the main window in front, for
    // desktops that do not activate new windows themselves.
    EXPECT_EQ(desktop.broughtToFront, 1);
}

TEST_F(StartupTest, DialogsOfTheScanDoNotLetTheMainWindowSetItselfUpEarly)
{
    TexSandbox sandbox;
    RecordingPrivileged privileged;
    // A kpsewhich that fails for SELFAUTOPARENT: that lookup shows the failure
    // report modally, and a modal window runs the events.
    const QString texbin = sandbox.root() + "/texbin";
    sandbox.writeFile("texbin/kpsewhich",
                      "#!/bin/sh\ncase \"$*\" in *SELFAUTOPARENT*) exit 1;; esac\nexec " +
                          Platform::texProgram("kpsewhich").toLocal8Bit() + " \"$@\"\n");
    QFile::setPermissions(texbin + "/kpsewhich",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString realTexbin = Platform::texbin();
    qputenv("KERNWICK_TEXBIN", texbin.toLocal8Bit());
    for (const char* program : {"tex", "updmap-sys", "updmap-user"})
        QFile::link(realTexbin + "/" + program, texbin + "/" + program);

    QList<bool> activatedDuringScan;
    ui.onModal([&activatedDuringScan](QDialog* dialog) {
        activatedDuringScan << Window1()->activated;
        dialog->close();
    });
    cancelPreferencesDialog();

    _Startup();
    qunsetenv("KERNWICK_TEXBIN");

    // The year then comes from the impermanent personal tree's name.
    EXPECT_EQ(activatedDuringScan, QList<bool>({false}));
    EXPECT_EQ(Module1::texliveyear, yearOfTexVersion());
    EXPECT_FALSE(App()->quitRequested());
    EXPECT_FALSE(Window1()->activated);

    Window1()->activateWindow();
    EXPECT_TRUE(waitForEvent([] { return Window1()->activated; }));
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST(AdminGroup, WholeGroupNamesOnly)
{
    const struct {
        const char* groups;
        bool admin;
    } cases[] = {
        {"staff everyone admin", true},
        {"staff admins", false},
        {"users Sudo", true},
        {"wheel", true},
        {"adm lpadmin sudoers", false},
        {"staff  admin", true},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Module1::inAdminGroup(c.groups), c.admin) << c.groups;
}

TEST(TexLiveYear, FromSelfAutoParentElseTheImpermanentTreeElseTexVersion)
{
    const struct {
        const char* selfAutoParent;
        const char* home;
        const char* texmfvar;
        const char* texVersion;
        const char* year;
        int asked; // how many fallbacks were asked for
    } cases[] = {
        {"/usr/local/texlive/2023", "/home/u", "", "", "2023", 0},
        {"/usr", "/home/u", "/home/u/.texlive2022/texmf-var", "", "2022", 1},
        {"/usr", "/Users/u", "/Users/u/Library/texlive/2011/texmf-var", "", "2011", 1},
        {"/usr", "/home/u/", "/home/u/.texlive2022/texmf-var", "", "2022", 1},
        // Outside the home folder, or directly in it: not the impermanent tree.
        {"/usr", "/home/u", "/var/lib/texmf", "TeX 3.141592653 (TeX Live 2022/Debian)", "2022", 2},
        {"/usr", "/home/u2019", "/home/u2019/texmf-var", "TeX 3.14 (TeX Live 2021)", "2021", 2},
        {"/usr", "/home/user", "/home/username/.texlive2020/texmf-var", "TeX Live 2021", "2021", 2},
        // No year of four digits in the tree's name.
        {"/usr", "/home/u", "/home/u/.texlive/texmf-var", "TeX Live 2021", "2021", 2},
        {"/usr", "/home/u", "/home/u/.texlive20222/texmf-var", "TeX Live 2021", "2021", 2},
        {"/opt/texlive/2023/", "/home/u", "", "TeX Live 2023", "2023", 2},
        {"usr", "/home/u", "", "TeX 3.14 (Web2C 2022)", "", 2},
        {"", "/home/u", "", "", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.selfAutoParent) + " | " + c.texmfvar + " | " + c.texVersion);
        int asked = 0;
        const QString year = Module1::texLiveYear(
            c.selfAutoParent, c.home,
            [&] {
                ++asked;
                return QString(c.texmfvar);
            },
            [&] {
                ++asked;
                return QString(c.texVersion);
            });
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(FileTypes, FontFilterOffersOnlyFontAndMetricFilesAndAnyTakesEverything)
{
    FileTypes1::_Initialize();
    EXPECT_EQ(FileTypes1::Font().nameFilter(), "Font (*.ttf *.pfb *.pfa *.tfm *.afm)");
    EXPECT_EQ(FileTypes1::Any().nameFilter(), "Any (*)");

    const struct {
        const char* path;
        bool font;
    } cases[] = {
        {"/fonts/ptmr8a.pfb", true}, {"/fonts/ptmr8a.AFM", true}, {"/fonts/cmr10.tfm", true},
        {"/fonts/a.ttf", true},      {"/fonts/b.pfa", true},      {"/fonts/ptmr8a.pfm", false},
        {"/fonts/x.otf", false},     {"/fonts/pfb", false},       {"/fonts/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileTypes1::Font().accepts(c.path), c.font) << c.path;
        EXPECT_TRUE(FileTypes1::Any().accepts(c.path)) << c.path;
    }
}
