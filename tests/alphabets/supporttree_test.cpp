// The math builds run from a program whose support tree was never copied into
// TEXMFHOME (the build tree): their TeX runs find the application folder's
// TDS, a file missing there too is named in one message, and "Process" runs
// under the busy window and ends its status with the outcome.
#include "mathfonts/supporttree.h"
#include "platform/busywindow.h"
#include "platform/paths.h"
#include "tests/alphabets/alphabetfixture.h"
#include "tests/kit/jobturn.h"
#include "tests/kit/screenshot.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(MissingTexFile, ReadsTheNameFromEachKindOfFailure)
{
    const struct {
        const char* output;
        const char* file;
    } cases[] = {
        {"(./x.tex\n! I can't find file `mathalf.etx'.\nl.3 ...", "mathalf.etx"},
        {"! LaTeX Error: File `mt2testfileMA.tex' not found.\n\nType X to quit",
         "mt2testfileMA.tex"},
        // fontinst's error, broken at TeX's line width inside the name.
        {"! \\install... error: Font/MTX file set\nxh not found.\n", "setxh"},
        {"! Undefined control sequence.\nl.4 \\foo\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathFonts::missingTexFile(c.output), c.file) << c.output;
}

TEST(SupportInputs, AddsTheSupportTreeAfterTheSearchPathInUse)
{
    EXPECT_EQ(MathFonts::supportInputs("/opt/kw", ""), "TEXINPUTS=:/opt/kw/TDS//");
    EXPECT_EQ(MathFonts::supportInputs("/opt/kw", "/mine//:"), "TEXINPUTS=/mine//::/opt/kw/TDS//");
}

// Every file of the support tree is known as one, by name with or without
// its extension; the job's own fonts are not.
TEST(IsSupportFile, KnowsEveryFileOfTheSupportTree)
{
    QDirIterator files(Platform::appFolder() + "/TDS", QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        EXPECT_TRUE(MathFonts::isSupportFile(file.fileName())) << file.fileName().toStdString();
        EXPECT_TRUE(MathFonts::isSupportFile(file.completeBaseName()));
        ++count;
    }
    EXPECT_GT(count, 0);
    for (const char* other : {"mt2mitx", "eusm10.tfm", "", "setxh2"})
        EXPECT_FALSE(MathFonts::isSupportFile(other)) << other;
}

class SupportTree : public AlphabetTest {
protected:
    void TearDown() override
    {
        if (!savedAppDir.isNull())
            qputenv("KERNWICK_APPDIR", savedAppDir.toUtf8());
        AlphabetTest::TearDown();
    }

    // The window with a measured job on eusm10 whose pictures exist.
    QPointer<class MathAlphabetWin> openJob()
    {
        QPointer<class MathAlphabetWin> window = MathAlphabetWin();
        if (!window) {
            ADD_FAILURE() << "no window";
            return window;
        }
        window->masterfolder = folder("master");
        window->processmaster();
        window->TextField1->setText("eusm10");
        window->ttfmn = "eusm10";
        window->Resettfm();
        measured(window);
        window->TextField2->setText("newmcal");
        window->TextField3->setText("newmcal");
        return window;
    }

    // Letters measured (advance 600, ink 520 from 40), pictures made.
    static void measured(class MathAlphabetWin* window)
    {
        window->needMetrics = false;
        window->needglyphs = false;
        window->subpos.fill(600);
        window->gw.fill(520);
        window->leftside.fill(40);
        window->ic.fill(0);
    }

    // An application folder like the program's whose TDS lacks missing, in use.
    QString appFolderWithout(const QString& missing)
    {
        const QString copy = sandbox.root() + "/app";
        const QString problem = MathTimeStandIn::makeAppFolderWithout(copy, missing);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        savedAppDir = qEnvironmentVariable("KERNWICK_APPDIR");
        qputenv("KERNWICK_APPDIR", copy.toUtf8());
        return copy;
    }

    QString savedAppDir;
};

TEST_F(SupportTree, ProcessBuildsWithTheSupportTreeOnlyInTheApplicationFolder)
{
    ASSERT_TRUE(TexSandbox::kpsewhich({"setxh.mtx"}).isEmpty()) << "not in the TeX trees";
    QPointer<class MathAlphabetWin> window = openJob();
    QString busyText;
    atTheJobsFirstTurn([&busyText] {
        if (auto* busy = dynamic_cast<Platform::BusyWindow*>(QApplication::activeModalWidget()))
            busyText = busy->text();
    });
    window->PushButton1->click();
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(ui.modalTitles.isEmpty()) << ui.modalTitles.join('\n').toStdString();
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst ---Finished");
    EXPECT_TRUE(QFileInfo::exists(window->tmpfolder.shownPath() + "/newmcal.sty"));
    EXPECT_TRUE(busyText.startsWith("Process\n")) << busyText.toStdString();
    QCoreApplication::processEvents(); // the busy window goes once the event loop runs
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SupportTree, AMissingSupportFileIsNamedInOneMessageAndTheStatusSaysFailed)
{
    const QString app = appFolderWithout("setxh.mtx");
    QPointer<class MathAlphabetWin> window = openJob();
    window->PushButton1->click();
    EXPECT_EQ(ui.texts, QStringList{MathFonts::missingFileMessage("setxh", app)});
    EXPECT_TRUE(ui.texts.value(0).contains(app + "/TDS"));
    EXPECT_TRUE(ui.modalTitles.isEmpty()) << "no TeX log window";
    EXPECT_EQ(window->TextArea1->toPlainText(), "Running process fontinst ---FAILED");
    saveScreenshot(window, "failure-math-alphabet-missing-support-file");
    EXPECT_FALSE(window->PushButton2->isEnabled());
}

} // namespace
