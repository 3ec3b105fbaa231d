// The package tracer window with the real kpsewhich and pdflatex in a TeX
// sandbox: its first activation, the intake's refusals and searches, whole
// traces of real packages, the custom input dialog, "Sample" and the search
// for problem files.
#include "core/bprefs.h"
#include "core/module1.h"
#include "mainwindow/textwindow.h"
#include "tests/kit/busystop.h"
#include "tests/kit/folderofbytes.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"
#include "tests/kit/umask.h"
#include "tracer/custominputdialog.h"
#include "tracer/samplerequest.h"
#include "tracer/tracerun.h"
#include "tracer/tracestywindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPazo = "\\usepackage[sc,slantedGreek]{mathpazo}";

// Makes an empty file with its folders; returns its path.
QString touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile(path).open(QIODevice::WriteOnly);
    return path;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class TraceStyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = {Module1::homedir, Module1::texmflocal, Module1::texmfhome, Module1::texmfvar};
        savedTexmf = Module1::texmf;
        Module1::homedir = sandbox.home();
        Module1::texmflocal = sandbox.texmflocal();
        Module1::texmfhome = qEnvironmentVariable("TEXMFHOME");
        Module1::texmfvar = qEnvironmentVariable("TEXMFVAR");
        Module1::texmf.clear(); // the distribution's trees are not walked here
        Module1::theresult.clear();
        BPrefs::resetForTesting();
    }

    void TearDown() override
    {
        if (TextWindow()->isVisible())
            TextWindow()->close();
        window()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::homedir = saved[0];
        Module1::texmflocal = saved[1];
        Module1::texmfhome = saved[2];
        Module1::texmfvar = saved[3];
        Module1::texmf = savedTexmf;
        BPrefs::resetForTesting();
    }

    class TraceSty* window()
    {
        class TraceSty* w = TraceSty();
        w->Event_Activate();
        return w;
    }

    // Types the font commands and presses "Go".
    class TraceSty* trace(const QString& commands, int mathRow = 0)
    {
        class TraceSty* w = window();
        w->TextArea2->setPlainText(commands);
        w->PopupMenu1->setCurrentIndex(mathRow);
        w->PushButton1->click();
        return w;
    }

    QString tracerFile(const QString& name) const
    {
        return sandbox.documents() + "/0000temp/" + name;
    }

    TexSandbox sandbox;
    ScriptedUi ui;
    QStringList saved;
    QStringList savedTexmf;
};

TEST_F(TraceStyTest, FirstActivationFromThePreferences)
{
    class TraceSty* w = window();
    EXPECT_EQ(w->windowTitle(), "Trace .sty");
    EXPECT_EQ(w->TextArea2->toPlainText(), kPazo);
    EXPECT_EQ(w->TextField2->text(), "0000temp");
    EXPECT_TRUE(w->RadioButton1[0]->isChecked());
    QStringList rows;
    for (int i = 0; i < w->PopupMenu1->count(); ++i)
        rows << w->PopupMenu1->itemText(i);
    EXPECT_EQ(rows, QStringList({"", "Custom", "\\mathbb", "\\mathcal", "\\mathfrak", "\\mathit",
                                 "\\mathscr"}));
    EXPECT_EQ(w->PopupMenu1->currentIndex(), 0);
    EXPECT_FALSE(w->PushButton3->isEnabled());
    EXPECT_TRUE(w->PushButton2->isHidden());

    // Later activations keep what the user changed.
    w->TextArea2->setPlainText("\\usepackage{x}");
    w->TextField2->setText("mine");
    w->RadioButton1[2]->setChecked(true);
    w->Event_Activate();
    EXPECT_EQ(w->TextArea2->toPlainText(), "\\usepackage{x}");
    EXPECT_EQ(w->TextField2->text(), "mine");
    EXPECT_TRUE(w->RadioButton1[2]->isChecked());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A fresh window shows the stored values; an empty fontsty the default.
    struct Case {
        QString fontsty;
        QString shown;
    };
    for (const Case& c :
         QList<Case>{{"\\usepackage{a}\n\\usepackage{b}", "\\usepackage{a}\n\\usepackage{b}"},
                     {"\\usepackage{a}\r\\usepackage{b}", "\\usepackage{a}\n\\usepackage{b}"},
                     {"", kPazo}}) {
        BPrefs::setValue("fontsty", c.fontsty);
        BPrefs::setValue("temp", "traces");
        class TraceSty* fresh = window();
        EXPECT_EQ(fresh->TextArea2->toPlainText(), c.shown);
        EXPECT_EQ(fresh->TextField2->text(), "traces");
        fresh->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(TraceStyTest, DefaultMathpazoTracedEndToEnd)
{
    // Debian's default set has no ly1enc.def, and the LY1 pass then stops on
    // that error; texlive-fonts-extra brings one.
    const bool ly1Installed = !TexSandbox::kpsewhich({"ly1enc.def"}).isEmpty();
    class TraceSty* w = trace(kPazo);
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    // Pass 1 (OT1, the default encoding) is skipped.
    const QStringList passes = {
        "Your font commands load pplx as default Roman font,",
        "  cmss as default Sans Serif font, and cmtt as default Typewriter font.",
        "  Default encoding is OT1",
        "  Font definition file ot1pplx.fd was found",
        "  Characters in OT1/pplx resolve to glyphs from the font file(s): ",
        "    uplr8a.pfb",
        "",
        "Checking for encoding: T1",
        "  Font is available in encoding T1 (File t1pplx.fd)",
        "  Characters in T1/pplx resolve to glyphs from the font file(s): ",
        "    uplr8a.pfb",
        "",
        "Checking for encoding: LY1"};
    const QStringList shown = w->TextArea1->toPlainText().split('\n');
    EXPECT_EQ(shown.mid(0, passes.size()), passes) << qPrintable(shown.join('\n'));
    // Without ly1enc.def the report says so once, and nothing more.
    const QStringList ly1 =
        ly1Installed ? QStringList{"  Font is not available in encoding LY1 (No file ly1pplx.fd)"}
                     : QStringList{"  Encoding LY1 is not installed (no file ly1enc.def).", ""};
    EXPECT_EQ(shown.mid(passes.size(), ly1.size()), ly1) << qPrintable(shown.join('\n'));
    EXPECT_FALSE(shown.contains("Fatal error! Message returned:")) << qPrintable(shown.join('\n'));
    if (!ly1Installed) {
        EXPECT_EQ(shown.size(), passes.size() + ly1.size());
    }
    EXPECT_EQ(readAll(tracerFile("min1.tex")),
              "\\documentclass{minimal}\n\\usepackage[debugshow]{tracefnt}\n" + kPazo.toUtf8() +
                  "\n");
    EXPECT_FALSE(QFileInfo::exists(tracerFile("min1.log")));
    EXPECT_FALSE(QFileInfo::exists(tracerFile("min4.tex")));
    EXPECT_EQ(w->MainRmDefault, "pplx");
    EXPECT_EQ(w->MainEncDefault, "OT1");
    EXPECT_TRUE(w->PushButton3->isEnabled());
    // A fatal LY1 run offers the search, with no problem file named.
    EXPECT_EQ(w->PushButton2->isHidden(), ly1Installed);
    EXPECT_EQ(Module1::theresult.toString(), "");
    EXPECT_EQ(BPrefs::textValue("fontsty"), kPazo);

    // Any edit of the font commands withdraws the sample.
    w->TextArea2->insertPlainText(" ");
    EXPECT_FALSE(w->PushButton3->isEnabled());
}

TEST_F(TraceStyTest, MathAlphabets)
{
    class TraceSty* w = trace(kPazo, 3);
    const QStringList rows = w->TextArea1->toPlainText().split('\n');
    const qsizetype math = rows.indexOf("Tracing \\mathcal:");
    ASSERT_GE(math, 0) << qPrintable(rows.join('\n'));
    EXPECT_EQ(rows.mid(math),
              QStringList({"Tracing \\mathcal:", "  TFM file zplmr7y",
                           "  Glyphs are taken from the file(s):", "    cmsy10.pfb", ""}));
    EXPECT_TRUE(readAll(tracerFile("min4.tex")).contains("\\begin{document}\n$\\mathcal{A}$\n"));

    // lmodern defines no \mathbb; the nonstop math run ends on its own.
    w = trace("\\usepackage{lmodern}", 2);
    EXPECT_TRUE(
        w->TextArea1->toPlainText().endsWith("Tracing \\mathbb:\n  Command unknown: \\mathbb\n"))
        << qPrintable(w->TextArea1->toPlainText());
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
}

TEST_F(TraceStyTest, CustomObjectAskedBeforeTheFirstDocument)
{
    bool documentBeforeDialog = true;
    ui.onModal([&](QDialog* dialog) {
        auto* input = static_cast<class CustomInput*>(dialog);
        EXPECT_EQ(input->windowTitle(), "Custom input");
        documentBeforeDialog = QFileInfo::exists(tracerFile("min0.tex"));
        // Escape does not cancel.
        QTest::keyClick(input->TextField1, Qt::Key_Escape);
        EXPECT_TRUE(input->isVisible());
        input->TextField1->setText("  \\mathsf{x} ");
        QTest::keyClick(input->TextField1, Qt::Key_Return); // the default button: "Go"
    });
    class TraceSty* w = trace("\\usepackage{lmodern}", 1);
    EXPECT_FALSE(documentBeforeDialog);
    EXPECT_EQ(w->custom, "\\mathsf{x}");
    EXPECT_TRUE(readAll(tracerFile("min4.tex")).contains("\n$\\mathsf{x}$\n"));
    EXPECT_TRUE(w->TextArea1->toPlainText().contains("Tracing custom object: \\mathsf{x}\n"));

    // The close box keeps the earlier answer; "Cancel" (or blanks) drops the pass.
    ui.onModal([](QDialog* dialog) { dialog->close(); });
    trace("\\usepackage{lmodern}", 1);
    EXPECT_TRUE(w->TextArea1->toPlainText().contains("Tracing custom object: \\mathsf{x}\n"));
    ui.onModal(
        [](QDialog* dialog) { static_cast<class CustomInput*>(dialog)->PushButton2->click(); });
    trace("\\usepackage{lmodern}", 1);
    EXPECT_EQ(w->custom, "");
    EXPECT_FALSE(w->TextArea1->toPlainText().contains("Tracing"));
    ui.onModal([](QDialog* dialog) {
        auto* input = static_cast<class CustomInput*>(dialog);
        input->TextField1->setText("   ");
        input->PushButton1->click();
    });
    trace("\\usepackage{lmodern}", 1);
    EXPECT_FALSE(w->TextArea1->toPlainText().contains("Tracing"));
    EXPECT_EQ(ui.pendingAnswers(), 0);
}

TEST_F(TraceStyTest, IntakeRefusalsAndSearches)
{
    // A .sty that only a case-insensitive search finds, and one in the home
    // folder whose name holds shell syntax.
    touch(sandbox.texmflocal() + "/tex/latex/foo/Foo.sty");
    touch(sandbox.home() + "/stash/a;b.sty");
    const QString pwned = sandbox.documents() + "/0000temp/pwned";

    struct Case {
        QString commands;
        QString message;
        QString report; // TextArea1 afterwards
    };
    const QList<Case> cases = {
        {"\\usepackage mathpazo", "Missing left brace after \\usepackage", {}},
        {"\\usepackage{mathpazo", "Missing right brace after sty file", {}},
        {"\\usepackage{}", "Empty sty file argument", {}},
        {"\\usepackage{amsmath,amssymb}",
         "The .sty file amsmath,amssymb.sty was not found in an area accessible to LaTeX.",
         {}},
        {"\\usepackage{mathpazo}\n\\usepackage{nosuchpackagezz}\n\\usepackage{alsomissingzz}",
         "The .sty file nosuchpackagezz.sty was not found in an area accessible to LaTeX.",
         {}},
        {"\\usepackage{foo}",
         "The sty name search is case sensitive. The following might be what you are seeking.\nFoo",
         {}},
        {"\\usepackage{a;b}",
         "The .sty file a;b.sty was not found in an area accessible to LaTeX.\nOther copies were "
         "found on your disk---you may need to install them.",
         sandbox.home() + "/stash/a;b.sty"},
        {"\\usepackage{$(touch " + pwned + ")}",
         "The .sty file $(touch " + pwned + ").sty was not found in an area accessible to LaTeX.",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands.toStdString());
        ui.texts.clear();
        class TraceSty* w = trace(c.commands);
        EXPECT_EQ(ui.texts, QStringList{c.message});
        EXPECT_EQ(w->TextArea1->toPlainText(), c.report);
        EXPECT_FALSE(w->PushButton3->isEnabled());
        EXPECT_EQ(BPrefs::textValue("fontsty"), c.commands); // kept before any check
    }
    EXPECT_FALSE(QFileInfo::exists(pwned));
    EXPECT_FALSE(QFileInfo::exists(tracerFile("min0.tex"))); // no trace ran

    // An empty text: the message, and the stored text stays.
    ui.texts.clear();
    trace("");
    EXPECT_EQ(ui.texts, QStringList({"At minimum, a \\usepackage{<font sty file>} must be entered "
                                     "before pressing 'Go'"}));
    EXPECT_EQ(BPrefs::textValue("fontsty"), cases.last().commands);
}

TEST_F(TraceStyTest, TracerFolder)
{
    class TraceSty* w = window();
    // A file in the folder's place.
    touch(sandbox.documents() + "/blocked");
    w->TextField2->setText(" blocked ");
    trace("\\renewcommand{\\rmdefault}{cmss}");
    EXPECT_EQ(ui.texts,
              QStringList({"The file blocked in your Documents folder should be a folder, "
                           "not a file. Please delete it or enter a new temp folder name."}));
    EXPECT_EQ(BPrefs::textValue("temp"), "blocked");

    // A name that would leave the Documents folder is refused.
    ui.texts.clear();
    w->TextField2->setText("../outside");
    trace("\\renewcommand{\\rmdefault}{cmss}");
    EXPECT_EQ(ui.texts.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(sandbox.home() + "/outside"));
    EXPECT_EQ(BPrefs::textValue("temp"), "blocked");

    // Another case of the same name changes nothing; no \usepackage line
    // still traces. The folder made is the user's alone, whatever the umask.
    ui.texts.clear();
    w->TextField2->setText("BLOCKED2");
    {
        const Umask umask(0);
        trace("\\renewcommand{\\rmdefault}{cmss}");
    }
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(sandbox.documents() + "/BLOCKED2").permissions() & others);
    w->TextField2->setText("blocked2");
    trace("\\renewcommand{\\rmdefault}{cmss}");
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    EXPECT_EQ(BPrefs::textValue("temp"), "BLOCKED2");
    EXPECT_TRUE(w->TextArea1->toPlainText().startsWith(
        "Your font commands load cmss as default Roman font,"));
}

TEST_F(TraceStyTest, PassZeroStopsOnAMissingMetricFile)
{
    class TraceSty* w = trace("\\DeclareFontFamily{OT1}{zzz}{}"
                              "\\DeclareFontShape{OT1}{zzz}{m}{n}{<->zzzr7t}{}"
                              "\\renewcommand\\rmdefault{zzz}");
    EXPECT_EQ(w->TextArea1->toPlainText(),
              "With no encoding specified, a serious error occurred while the sty file was being "
              "processed.\nMost likely, a tfm file was not found.\n"
              "Metric (TFM) file not found: OT1/zzz/m/n/10");
    EXPECT_FALSE(QFileInfo::exists(tracerFile("min1.tex")));
    EXPECT_FALSE(w->PushButton2->isHidden());
    EXPECT_EQ(Module1::theresult.toString(), "zzzr7t.tfm");
    EXPECT_TRUE(w->PushButton3->isEnabled());
}

TEST_F(TraceStyTest, RunsThatWriteNoLogNeverShowAnOldOne)
{
    // pdflatex that writes nothing; an old trace's log lies in the folder.
    const QString bin = sandbox.root() + "/bin";
    QDir().mkpath(bin);
    QFile::link(QStandardPaths::findExecutable("kpsewhich"), bin + "/kpsewhich");
    QFile script(bin + "/pdflatex");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexit 1\n");
    script.close();
    QFile::setPermissions(bin + "/pdflatex", QFile::ReadOwner | QFile::ExeOwner);
    touch(tracerFile("min0.log"));
    qputenv("KERNWICK_TEXBIN", bin.toLocal8Bit());
    class TraceSty* w = trace("\\usepackage{mathpazo}");
    qunsetenv("KERNWICK_TEXBIN");
    EXPECT_EQ(ui.texts, QStringList({"Unable to find min0.log", "Unable to find min1.log",
                                     "Unable to find min2.log", "Unable to find min3.log"}));
    EXPECT_EQ(w->TextArea1->toPlainText(), "");
    EXPECT_TRUE(w->PushButton3->isEnabled());
}

// A pass that typesets for long is the user's job: "Stop" in the busy window
// ends it, and the window says the trace was stopped, with nothing to sample
// and no later pass begun.
TEST_F(TraceStyTest, StopEndsATraceThatTypesetsForLong)
{
    // A pdflatex that marks its start and then takes its time.
    const QString bin = sandbox.root() + "/bin";
    QDir().mkpath(bin);
    QFile::link(QStandardPaths::findExecutable("kpsewhich"), bin + "/kpsewhich");
    QFile script(bin + "/pdflatex");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n: > started\nexec sleep 300\n");
    script.close();
    QFile::setPermissions(bin + "/pdflatex", QFile::ReadOwner | QFile::ExeOwner);
    StopPresser presser([this] { return QFileInfo::exists(tracerFile("started")); });
    qputenv("KERNWICK_TEXBIN", bin.toLocal8Bit());
    class TraceSty* w = trace(kPazo);
    qunsetenv("KERNWICK_TEXBIN");
    EXPECT_TRUE(presser.pressedDuring().startsWith("Trace\n'" + bin + "/pdflatex'"))
        << presser.pressedDuring().toStdString();
    EXPECT_EQ(w->TextArea1->toPlainText(), "The trace was stopped.");
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    EXPECT_FALSE(w->PushButton3->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(tracerFile("min1.tex")));
    QCoreApplication::processEvents(); // the busy window goes once the event loop runs
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// pdflatex runs only in the tracer's folder: another folder of the user's
// put in its place before a pass's document is written, or between its
// writing and the run, has nothing written in it and nothing typeset, and
// the trace ends there.
TEST_F(TraceStyTest, NothingIsTypesetInAFolderPutInThePlaceOfTheTracersFolder)
{
    // A pdflatex that notes each folder it runs in.
    const QString bin = sandbox.root() + "/bin";
    const QString runs = sandbox.root() + "/pdflatex-runs";
    QDir().mkpath(bin);
    QFile::link(QStandardPaths::findExecutable("kpsewhich"), bin + "/kpsewhich");
    QFile script(bin + "/pdflatex");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\npwd -P >> '" + runs.toUtf8() + "'\nexit 1\n");
    script.close();
    QFile::setPermissions(bin + "/pdflatex", QFile::ReadOwner | QFile::ExeOwner);
    const QString folder = sandbox.documents() + "/0000temp";
    const auto swap = [&folder] {
        ASSERT_TRUE(QDir().rename(folder, folder + "-made"));
        touch(folder + "/min0.tex");
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    };
    TraceOptions options;
    options.fontCommands = "\\renewcommand{\\rmdefault}{cmss}";
    const struct {
        const char* moment;
        std::function<void(const Platform::WorkFolder& tracer)> run;
    } rows[] = {
        {"before the document is written",
         [&](const Platform::WorkFolder& tracer) {
             swap();
             TraceRun::run(tracer, options);
         }},
        {"between the document and the run",
         [&](const Platform::WorkFolder& tracer) {
             ASSERT_TRUE(Platform::writeJobFile(tracer, "min0.tex",
                                                TraceDocument::text(options, 0, {}).toUtf8()));
             swap();
             EXPECT_FALSE(TraceRun::typeset(tracer, 0));
         }},
    };
    qputenv("KERNWICK_TEXBIN", bin.toLocal8Bit());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.moment);
        QDir(folder).removeRecursively();
        QDir(folder + "-made").removeRecursively();
        QFile::remove(runs);
        const Platform::WorkFolder tracer = heldJobFolder(folder);
        ui.texts.clear();
        row.run(tracer);
        EXPECT_EQ(ui.texts.join('|').toStdString(),
                  "The folder " + folder.toStdString() +
                      " is no longer the one this program made for the job: another folder has "
                      "taken its place. Nothing in it is run or read.");
        EXPECT_FALSE(QFileInfo::exists(runs)) << readAll(runs).toStdString();
        EXPECT_EQ(readAll(folder + "/min0.tex"), "");
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"min0.tex"});
    }
    qunsetenv("KERNWICK_TEXBIN");
}

// A pass's log that may not be read, because its folder was put in the place
// of the tracer's after pdflatex ran or a link has the log's name, is told by
// that reason alone (never as a log not found), and the trace ends there.
TEST_F(TraceStyTest, ALogThatMayNotBeReadIsToldByItsReasonAlone)
{
    const QString bin = sandbox.root() + "/bin";
    QDir().mkpath(bin);
    QFile::link(QStandardPaths::findExecutable("kpsewhich"), bin + "/kpsewhich");
    const QString folder = sandbox.documents() + "/0000temp";
    TraceOptions options;
    options.fontCommands = "\\renewcommand{\\rmdefault}{cmss}";
    const struct {
        const char* what;
        QByteArray pdflatex; // writes min0.log and puts something in the way
        QString told;
    } rows[] = {
        {"the folder swapped after the run",
         "d=$(pwd -P)\necho ours > min0.log\nmv \"$d\" \"$d-made\"\nmkdir -m 700 \"$d\"\n"
         "echo theirs > \"$d/min0.log\"\n",
         "The folder " + folder +
             " is no longer the one this program made for the job: another folder has taken its "
             "place. Nothing in it is run or read."},
        {"a link at the log's name", "echo ours > elsewhere.log\nln -s elsewhere.log min0.log\n",
         "Nothing is read from " + folder +
             "/min0.log: it is a symbolic link, which is not followed."},
    };
    qputenv("KERNWICK_TEXBIN", bin.toLocal8Bit());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QFile script(bin + "/pdflatex");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n" + row.pdflatex + "exit 0\n");
        script.close();
        QFile::setPermissions(bin + "/pdflatex", QFile::ReadOwner | QFile::ExeOwner);
        QDir(folder).removeRecursively();
        QDir(folder + "-made").removeRecursively();
        const Platform::WorkFolder tracer = heldJobFolder(folder);
        ui.texts.clear();
        TraceRun::run(tracer, options);
        EXPECT_EQ(ui.texts.join('|').toStdString(), row.told.toStdString());
    }
    qunsetenv("KERNWICK_TEXBIN");
}

// Documents may be a link to a folder whose real name is no UTF-8: the
// tracer's folder is made and typeset in there all the same.
TEST_F(TraceStyTest, TracesInADocumentsWhoseRealNameIsNoText)
{
    const FolderOfBytes folder(QFile::encodeName(sandbox.root()) + "/Doc\xff");
    const QByteArray& real = folder.path();
    ASSERT_TRUE(QDir(sandbox.documents()).removeRecursively());
    ASSERT_EQ(::symlink(real.constData(), QFile::encodeName(sandbox.documents()).constData()), 0);
    class TraceSty* w = trace(kPazo);
    EXPECT_TRUE(ui.texts.isEmpty()) << qPrintable(ui.texts.join('\n'));
    EXPECT_TRUE(w->TextArea1->toPlainText().startsWith(
        "Your font commands load pplx as default Roman font,"))
        << qPrintable(w->TextArea1->toPlainText());
    struct stat status;
    EXPECT_EQ(::stat(real + "/0000temp/min0.tex", &status), 0);
}

TEST_F(TraceStyTest, Sample)
{
    QList<SampleRequest::Request> requests;
    SampleRequest::setGenerator([&](const SampleRequest::Request& r) { requests << r; });
    class TraceSty* w = window();
    w->TextArea2->setPlainText("  \\usepackage{a}\n\\usepackage{b} \n");
    struct Case {
        QString rm, enc, message;
        int encoding;
    };
    const QList<Case> cases = {
        {"pplx", "T1", {}, 1},
        {"ppl", "ot1", {}, 0},
        {"pplj", "LY1", {}, 2},
        {"pp", "T1", "Cannot process sample--- unknown encoding or rmdeault", 0},
        {"pplx", "", "Cannot process sample--- unknown encoding or rmdeault", 0},
        {"pplx", "TS1", "Unknown encoding: ts1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rm.toStdString() + "/" + c.enc.toStdString());
        ui.texts.clear();
        requests.clear();
        w->MainRmDefault = c.rm;
        w->MainEncDefault = c.enc;
        w->PushButton3_Action();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(ui.texts, QStringList{c.message});
            EXPECT_TRUE(requests.isEmpty());
            continue;
        }
        EXPECT_TRUE(ui.texts.isEmpty());
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests[0].berryCode, "ppl");
        EXPECT_EQ(requests[0].package, ".\\usepackage{a}\r\\usepackage{b}");
        EXPECT_EQ(requests[0].mapFile, "");
        EXPECT_EQ(requests[0].encoding, c.encoding);
    }
    SampleRequest::setGenerator(nullptr);
}

TEST_F(TraceStyTest, SearchForProblemFiles)
{
    class TraceSty* w = window();
    w->PushButton2_Action(); // nothing recorded: nothing happens
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_FALSE(TextWindow()->isVisible());

    Module1::theresult = QString("zzzr7t.tfm\tmissing;name.pfb");
    w->PushButton2_Action();
    EXPECT_EQ(ui.texts, QStringList({"No files found: zzzr7t.tfm, missing;name.pfb"}));

    // Only the second name is found, in a font folder of the TeX trees by the
    // third search (its name in capitals, a path that holds it).
    ui.texts.clear();
    const QString font = touch(sandbox.texmflocal() + "/fonts/type1/x/Missing;Name.PFB");
    Module1::theresult = QString("zzzr7t.tfm\tmissing;name.PFB");
    w->PushButton2_Action();
    EXPECT_TRUE(ui.texts.isEmpty());
    EXPECT_EQ(TextWindow()->TextArea1->toPlainText(), font);
    EXPECT_EQ(TextWindow()->windowTitle(), "Search results for zzzr7t.tfm, missing;name.PFB");

    // Found in the home folder, case ignored: the first search answers.
    const QString home = touch(sandbox.home() + "/fonts/ZZZR7T.tfm");
    Module1::theresult = QString("zzzr7t.tfm");
    w->PushButton2_Action();
    EXPECT_EQ(TextWindow()->TextArea1->toPlainText(), home);
}

} // namespace
