// Every job that writes in Documents, in one table: a Documents that another
// user may write to is refused with the text that names the folder and its
// cure, and nothing is made there; a work folder that another folder took the
// place of between two of the job's steps has nothing run, read, packed,
// installed or handed to root from it; a link planted at the job log's name
// has nothing written through it.
//
// A job joins the table with one row: its name, `make` (the job's own step
// that makes its folder or opens its log in documents; it returns the path
// of the folder made, "" for none) and, when the job has later steps,
// `later` (runs them on what `make` made, calling `swap` at the moment
// between two steps when the row wants another moment than before the first
// of them). The table then checks the refusal, the swap and the log link.
#include "catalogue/duplicatesearch.h"
#include "catalogue/duplicateswindow.h"
#include "core/joblog.h"
#include "core/module1.h"
#include "installers/afm2tfm/afm2tfminstall.h"
#include "installers/afm2tfm/afm2tfmprepare.h"
#include "installers/afm2tfm/fontsitecatalogue.h"
#include "installers/afm2tfm/fontsiteinstall.h"
#include "installers/fontinst/familystaging.h"
#include "installers/fontinst/fontinstinstall.h"
#include "installers/fontinst/fontinstintake.h"
#include "installers/opentype/minionproinstall.h"
#include "installers/opentype/otfinstwindow.h"
#include "removal/familyremoval.h"
#include "removal/removalplan.h"
#include "tests/fontinst/fontinsttest.h"
#include "tests/kit/fontsitestandin.h"
#include "tests/kit/recorders.h"
#include "tests/kit/unsafeparent.h"
#include "tests/tds/filesbelow.h"
#include "tracer/tracestywindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

#include <functional>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class DocumentsGatewayTest : public FontinstTest {
protected:
    void SetUp() override
    {
        FontinstTest::SetUp();
        m_saved = {Module1::texmflocal, Module1::texmfhome, Module1::texmfvar};
        Module1::texmflocal = sandbox.texmflocal();
        Module1::texmfhome = TexSandbox::kpsewhich({"-var-value=TEXMFHOME"});
        Module1::texmfvar = TexSandbox::kpsewhich({"-var-value=TEXMFVAR"});
        QDir().mkpath(Module1::texmfhome);
        QDir().mkpath(Module1::texmfvar);
    }
    void TearDown() override
    {
        Module1::endjoblog();
        Module1::texmflocal = m_saved[0];
        Module1::texmfhome = m_saved[1];
        Module1::texmfvar = m_saved[2];
        FontinstTest::TearDown();
    }

    // Every entry of Documents, every file below it and below the TeX trees
    // a job could install into.
    QStringList everything() const
    {
        return QDir(sandbox.documents())
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) +
               filesBelow(sandbox.documents()) + filesBelow(Module1::texmfhome) +
               filesBelow(Module1::texmflocal) + filesBelow(Module1::texmfvar);
    }

    // Puts another folder of the user's in the place of folder, holding what
    // each job would take from its own: a TDS tree, the files Afm2tfm sorts
    // into one.
    static void swap(const QString& folder)
    {
        ASSERT_TRUE(QDir().rename(folder, folder + "-made"));
        for (const char* name :
             {"TDS/fonts/type1/urw/Fam/zplr8a.pfb", "TDS/fonts/map/dvips/urw/Fam/Fam.map",
              "decoy.afm", "decoy.tfm", "Fam.map", "decoy.fd", "pltotf-script.tex"})
            writeFile(folder + "/" + name, "decoy\n");
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    }

    struct Job {
        const char* name;
        std::function<QString(DocumentsGatewayTest&)> make;
        std::function<void(DocumentsGatewayTest&, const std::function<void()>& swap)> later;
    };
    static const std::vector<Job>& jobs();

    // A font and its metrics dropped for the installers.
    QString droppedFamily()
    {
        return QFileInfo::exists(dropPath("drop")) ? dropPath("drop")
                                                   : copyFamily("drop", {"uplr8a"});
    }

    // The jobs that write a file or a folder of a name of their own in
    // Documents. run runs one to its end, the user agreeing to each question;
    // it calls plant with each name (relative to Documents) it then writes,
    // right before it writes there (a drawn name once it is drawn).
    // What another user could have put at such a name.
    enum class Plant { LinkToFile, DanglingLink, Fifo, LinkToFolder, FolderOthersMayWrite };
    struct NamedJob {
        const char* name;
        QList<Plant> plants; // those that stand for something at its names
        std::function<void(DocumentsGatewayTest&, const std::function<void(const QString&)>& plant)>
            run;
    };
    static const std::vector<NamedJob>& namedJobs();

    // Traces font commands that load no package in the tracer's folder
    // "0000temp", with a pdflatex that notes the folder it runs in.
    void trace()
    {
        const QString bin = sandbox.root() + "/bin";
        if (!QFileInfo::exists(bin + "/pdflatex")) {
            QDir().mkpath(bin);
            QFile::link(QStandardPaths::findExecutable("kpsewhich"), bin + "/kpsewhich");
            writeFile(bin + "/pdflatex",
                      "#!/bin/sh\npwd -P >> '" + pdflatexRuns().toUtf8() + "'\nexit 1\n");
            QFile::setPermissions(bin + "/pdflatex", QFile::ReadOwner | QFile::ExeOwner);
        }
        qputenv("KERNWICK_TEXBIN", bin.toLocal8Bit());
        class TraceSty* w = TraceSty();
        w->Event_Activate();
        w->TextField2->setText("0000temp");
        w->TextArea2->setPlainText("\\renewcommand{\\rmdefault}{cmss}");
        w->PushButton1->click();
        qunsetenv("KERNWICK_TEXBIN");
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString pdflatexRuns() const { return sandbox.root() + "/pdflatex-runs"; }

    // Drops a folder of OpenType fonts whose vendor map holds one family,
    // and saves that family's map in Documents.
    // answered: whether the job gets as far as its questions (to save the
    // family's map, then to view it); a Documents refused ends it first.
    void saveFamilyMap(bool answered = true)
    {
        const QString fonts = sandbox.root() + "/drops/NimbusRoman";
        if (!QFileInfo::exists(fonts)) {
            QDir().mkpath(fonts);
            QFile::copy("/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf",
                        fonts + "/NimbusRoman-Regular.otf");
        }
        writeFile(Module1::texmfvar + "/fonts/map/dvips/lcdftools/lcdftools.map",
                  "% Automatically maintained by otftotfm or other programs.\n\n"
                  "T1-minion-regular--base MinionPro-Regular <a.enc\n"
                  "T1-Minion-bold--base MinionPro-Bold <a.enc\n");
        if (answered) {
            ui.answerYes(); // save
            ui.answerNo();  // view
        }
        class otfinstWindow* w = otfinstWindow();
        w->show();
        w->Listbox1_DropObject({fonts});
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::endjoblog();
    }

    FontinstFiles fontinstFiles;
    Platform::WorkFolder made;
    RecordingPrivileged privileged{true};

private:
    std::array<QString, 3> m_saved;
};

Tds::InstallHooks agreeingHooks(std::function<void(const QString&)> status = [](const QString&) {})
{
    return {std::move(status), [](const QString&, const QStringList&) { return true; }, [] {}};
}

const std::vector<DocumentsGatewayTest::Job>& DocumentsGatewayTest::jobs()
{
    static const std::vector<Job> table{
        {"the job log",
         [](DocumentsGatewayTest& t) {
             Module1::makelogfile(t.sandbox.documents());
             return QString();
         },
         {}},
        {"fontinst, swapped between Make and Install",
         [](DocumentsGatewayTest& t) {
             FontinstIntake::takeDrop(t.fontinstFiles, {t.droppedFamily()});
             FamilyStaging staging(t.fontinstFiles);
             staging.run();
             t.made = staging.workFolder();
             return t.made.shownPath();
         },
         [](DocumentsGatewayTest& t, const std::function<void()>& swap) {
             swap();
             FontinstInstall(Tds::Tree::Personal, t.made, "Fam", agreeingHooks()).run();
         }},
        {"fontinst, swapped as the dry run starts, for the system tree",
         [](DocumentsGatewayTest& t) { return jobs()[1].make(t); },
         [](DocumentsGatewayTest& t, const std::function<void()>& swap) {
             // The tree Make builds.
             writeFile(t.made.shownPath() + "/TDS/fonts/type1/urw/Fam/zplr8a.pfb", "made\n");
             FontinstInstall(Tds::Tree::System, t.made, "Fam",
                             agreeingHooks([&](const QString& text) {
                                 if (text.startsWith("Starting dry run"))
                                     swap();
                             }))
                 .run();
         }},
        {"fontinst, swapped as the dry run starts, over a file of the personal tree",
         [](DocumentsGatewayTest& t) { return jobs()[1].make(t); },
         [](DocumentsGatewayTest& t, const std::function<void()>& swap) {
             writeFile(t.made.shownPath() + "/TDS/fonts/type1/urw/Fam/zplr8a.pfb", "made\n");
             // The other folder's tree would overwrite it: a dry run that read
             // that tree would ask.
             writeFile(Module1::texmfhome + "/fonts/type1/urw/Fam/zplr8a.pfb", "installed\n");
             FontinstInstall(Tds::Tree::Personal, t.made, "Fam",
                             {[&](const QString& text) {
                                  if (text.startsWith("Starting dry run"))
                                      swap();
                              },
                              [](const QString&, const QStringList& lines) {
                                  ADD_FAILURE() << "the dry run read the other folder: "
                                                << lines.join(' ').toStdString();
                                  return false;
                              },
                              [] {}})
                 .run();
         }},
        {"Afm2tfm, swapped between Prepare and Install",
         [](DocumentsGatewayTest& t) {
             // As the window takes it.
             Afm2tfmPrepare::Input input;
             input.documents = Platform::documents("No folder %1");
             if (input.documents.isNull())
                 return QString();
             input.fonts = Afm2tfm::scanFontFolder(t.droppedFamily());
             for (const QString& afm : std::as_const(input.fonts.afmlist)) {
                 input.rows << Afm2tfm::FontRow{afm, afm + ".afm", {}, false};
                 input.designSizes << "10";
                 input.instpfb << false;
             }
             input.supplier = "urw";
             input.family = "Fam";
             input.prefix = "upl";
             t.made = Afm2tfmPrepare(input).run().work;
             return t.made.shownPath();
         },
         [](DocumentsGatewayTest& t, const std::function<void()>& swap) {
             swap();
             Afm2tfmInstall({t.made, "urw", "Fam", Tds::Tree::Personal},
                            {[](const QString&) {}, [] {}})
                 .run();
         }},
        {"FontSite",
         [](DocumentsGatewayTest& t) {
             FontSiteStandIn::Layout layout;
             EXPECT_TRUE(FontSiteStandIn::build(t.sandbox.root() + "/fontsite", &layout));
             const auto text = [](const QString& path) {
                 QFile file(path);
                 return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll())
                                                       : QString();
             };
             const FontSite::Catalogue catalogue =
                 FontSite::readCatalogue(text(layout.info1), text(layout.info2));
             const auto family =
                 std::find_if(catalogue.families.cbegin(), catalogue.families.cend(),
                              [](const FontSite::Family& f) { return f.berry == "ds"; });
             if (family == catalogue.families.cend()) {
                 ADD_FAILURE() << "no family ds in the stand-in's catalogue";
                 return QString();
             }
             FontSiteInstall installation(
                 {*family, layout.support, layout.typeOne, Tds::Tree::Personal},
                 {[](const QString&) {}, [] {}});
             installation.run();
             return installation.work().shownPath();
         },
         {}},
        {"Documents handed to a job",
         [](DocumentsGatewayTest&) { return Platform::documents("No folder %1").shownPath(); },
         {}},
        {"MinionPro",
         [](DocumentsGatewayTest&) {
             MinionProInstall run({[](const QString&) {}, [] {}});
             run.run();
             return run.workFolder().shownPath();
         },
         {}},
    };
    return table;
}

TEST_F(DocumentsGatewayTest, ADocumentsOthersMayWriteIsRefusedAndNothingIsMadeThere)
{
    const QString documents = sandbox.documents();
    const QByteArray native = QFile::encodeName(documents);
    for (const Job& job : jobs()) {
        SCOPED_TRACE(job.name);
        ASSERT_EQ(::chmod(native.constData(), 0777), 0);
        const QStringList before = everything();
        ui.texts.clear();
        EXPECT_EQ(job.make(*this), "");
        EXPECT_TRUE(ui.texts.contains(unsafeParentRefusal(documents)))
            << ui.texts.join('|').toStdString();
        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(Module1::logtos);
        ASSERT_EQ(::chmod(native.constData(), 0755), 0);
        Module1::endjoblog();
    }
}

TEST_F(DocumentsGatewayTest, AWorkFolderSwappedBetweenTwoStepsHasNothingRunReadOrInstalled)
{
    for (const Job& job : jobs()) {
        if (!job.later)
            continue;
        SCOPED_TRACE(job.name);
        const QString folder = job.make(*this);
        ASSERT_FALSE(folder.isEmpty()) << ui.texts.join('|').toStdString();
        QStringList swapped;
        ui.texts.clear();
        privileged.calls.clear();
        QStringList installed;
        job.later(*this, [&] {
            swap(folder);
            swapped = filesBelow(folder);
            installed = filesBelow(Module1::texmfhome) + filesBelow(Module1::texmflocal);
        });
        ASSERT_FALSE(swapped.isEmpty()) << "the row never swapped the folder";
        EXPECT_EQ(filesBelow(folder), swapped);
        EXPECT_EQ(filesBelow(Module1::texmfhome) + filesBelow(Module1::texmflocal), installed);
        EXPECT_TRUE(privileged.calls.isEmpty());
        EXPECT_EQ(ui.texts, QStringList{"The folder " + folder +
                                        " is no longer the one this program made for the job: "
                                        "another folder has taken its place. Nothing in it is "
                                        "run or read."});
        Module1::endjoblog();
    }
}

// An installation into the system tree hands root the tree staged in the
// work folder. Another folder put in its place while sudo or pkexec asks for
// the password is refused by root's own step, which enters the folder and
// compares it before it unpacks or copies: the local tree gets nothing.
TEST_F(DocumentsGatewayTest, RootRefusesAWorkFolderSwappedWhileThePasswordIsAsked)
{
    const struct {
        const char* job;
        std::size_t made; // the row of jobs() that makes the folder
        std::function<void()> install;
    } rows[] = {
        {"fontinst", 1,
         [this] {
             writeFile(made.shownPath() + "/TDS/fonts/type1/urw/Fam/zplr8a.pfb", "made\n");
             EXPECT_FALSE(FontinstInstall(Tds::Tree::System, made, "Fam", agreeingHooks()).run());
         }},
        {"Afm2tfm", 4,
         [this] {
             Afm2tfmInstall({made, "urw", "Fam", Tds::Tree::System}, {[](const QString&) {}, [] {}})
                 .run();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.job);
        const QString folder = jobs()[row.made].make(*this);
        ASSERT_FALSE(folder.isEmpty()) << ui.texts.join('|').toStdString();
        const QStringList local = filesBelow(Module1::texmflocal);
        privileged.calls.clear();
        bool swapped = false;
        privileged.whileAuthenticating = [&] {
            swap(folder);
            // The archive packed for root, so that what root would take from
            // the folder now is there to take.
            for (const QString& archive : filesBelow(folder + "-made")) {
                if (archive.endsWith(".zip"))
                    QFile::copy(folder + "-made/" + archive, folder + "/" + archive);
            }
            swapped = true;
        };
        row.install();
        privileged.whileAuthenticating = nullptr;
        ASSERT_TRUE(swapped) << ui.texts.join('|').toStdString();
        EXPECT_EQ(filesBelow(Module1::texmflocal), local);
        QDir(folder).removeRecursively();
        Module1::endjoblog();
    }
}

TEST_F(DocumentsGatewayTest, NoJobWritesItsLogThroughALinkAtItsName)
{
    const QString target = sandbox.root() + "/etc/root-only";
    writeFile(target, "root's own\n");
    ASSERT_TRUE(QFile::link(target, sandbox.documents() + "/logfile.txt"));
    const Job& job = jobs().front();
    ui.texts.clear();
    job.make(*this);
    EXPECT_EQ(ui.texts, QStringList{"Nothing is written to " +
                                    QFileInfo(sandbox.documents()).canonicalFilePath() +
                                    "/logfile.txt: it is a symbolic link, which is not followed."});
    Module1::logs = "a line";
    Module1::addtolog();
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "root's own\n");
}

const std::vector<DocumentsGatewayTest::NamedJob>& DocumentsGatewayTest::namedJobs()
{
    static const std::vector<NamedJob> table{
        {"Trace .sty, its folder",
         {Plant::LinkToFile, Plant::DanglingLink, Plant::Fifo, Plant::LinkToFolder,
          Plant::FolderOthersMayWrite},
         [](DocumentsGatewayTest& t, const std::function<void(const QString&)>& plant) {
             plant("0000temp");
             t.trace();
         }},
        {"Trace .sty, its first document",
         {Plant::LinkToFile, Plant::DanglingLink, Plant::Fifo},
         [](DocumentsGatewayTest& t, const std::function<void(const QString&)>& plant) {
             const QString folder = t.sandbox.documents() + "/0000temp";
             QDir().mkdir(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0700);
             plant("0000temp/min0.tex");
             t.trace();
         }},
        {"Find All Duplicates' report",
         {Plant::LinkToFile, Plant::DanglingLink, Plant::Fifo},
         [](DocumentsGatewayTest& t, const std::function<void(const QString&)>& plant) {
             // Planted once the name is drawn, before the report is written.
             class Observer : public DuplicateSearch::Observer {
             public:
                 explicit Observer(const std::function<void(const QString&)>& plant)
                     : m_plant(plant)
                 {}
                 void statusChanged(const QString&) override {}
                 void textChanged(const QString&) override {}
                 void reportChosen(const QString& path) override
                 {
                     m_plant(QFileInfo(path).fileName());
                 }

             private:
                 const std::function<void(const QString&)>& m_plant;
             } observer(plant);
             QString refusal;
             DuplicateSearch::Settings settings;
             settings.reportFolder = Platform::jobParent(t.sandbox.documents(), &refusal);
             ASSERT_EQ(refusal, "");
             const std::atomic_bool stop{false};
             const DuplicateSearch::Outcome outcome =
                 DuplicateSearch(settings, observer, stop).run();
             if (outcome.end == DuplicateSearch::End::Failed)
                 Ui::message(outcome.error);
         }},
        {"the family map saved from a vendor map",
         {Plant::LinkToFile, Plant::DanglingLink, Plant::Fifo},
         [](DocumentsGatewayTest& t, const std::function<void(const QString&)>& plant) {
             plant("minion.map");
             t.saveFamilyMap();
         }},
        {"Uninstall's saved copy",
         {Plant::LinkToFile, Plant::DanglingLink, Plant::Fifo, Plant::LinkToFolder},
         [](DocumentsGatewayTest& t, const std::function<void(const QString&)>& plant) {
             plant("TDS");
             t.ui.answerPath(t.sandbox.documents());
             const Platform::WorkFolder tds = FontRemoval::prepareSaveFolder();
             if (!tds.isNull())
                 EXPECT_EQ(FontRemoval::saveCopy(tds, "urw", "kwpal", {}, {}, {}), "");
         }},
    };
    return table;
}

// A Documents that another user may write to: each job that writes a name
// of its own there refuses it with the gateway's text, through the window
// that starts it, and makes nothing.
TEST_F(DocumentsGatewayTest, TheJobsOfANamedFileRefuseADocumentsOthersMayWrite)
{
    const QString documents = sandbox.documents();
    const QByteArray native = QFile::encodeName(documents);
    const struct {
        const char* job;
        std::function<void()> run;
    } rows[] = {
        {"Trace .sty", [this] { trace(); }},
        {"Find All Duplicates' report", [] { DuplicatesWindow()->init(); }},
        {"the family map saved from a vendor map", [this] { saveFamilyMap(false); }},
        {"Uninstall's saved copy, the chooser at Documents",
         [this] {
             ui.answerPath(sandbox.documents());
             EXPECT_TRUE(FontRemoval::prepareSaveFolder().isNull());
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.job);
        ASSERT_EQ(::chmod(native.constData(), 0777), 0);
        const auto contents = [&documents] {
            return QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                             QDir::Hidden) +
                   filesBelow(documents);
        };
        const QStringList before = contents();
        ui.texts.clear();
        row.run();
        EXPECT_TRUE(ui.texts.contains(unsafeParentRefusal(documents)))
            << ui.texts.join('|').toStdString();
        EXPECT_EQ(contents(), before);
        EXPECT_FALSE(QFileInfo::exists(pdflatexRuns()));
        EXPECT_EQ(ui.pendingAnswers(), 0) << ui.texts.join("|").toStdString();
        ASSERT_EQ(::chmod(native.constData(), 0755), 0);
    }
}

// What another user could have put at a name a job writes in Documents: a
// link to a file of theirs (or root's), a dangling link to where they want a
// file made, a FIFO, and, where the job takes a folder of that name, a link
// to their folder or a folder of their own that others may write to, with a
// document class in it that TeX would read first. Nothing is written through
// any of them, nothing read from them, nothing typeset in them, and nothing
// hangs.
TEST_F(DocumentsGatewayTest, NoJobWritesThroughWhatItFindsAtItsNames)
{
    const QString theirs = sandbox.root() + "/etc/theirs";
    const QString target = theirs + "/root-only";
    const QString missing = theirs + "/made-by-link";
    const QString planted = sandbox.root() + "/other/planted";
    const std::map<Plant, const char*> plantNames{
        {Plant::LinkToFile, "a link to a file"},
        {Plant::DanglingLink, "a dangling link"},
        {Plant::Fifo, "a FIFO"},
        {Plant::LinkToFolder, "a link to a folder"},
        {Plant::FolderOthersMayWrite, "a folder others may write to"},
    };
    for (const NamedJob& job : namedJobs()) {
        for (const Plant plant : job.plants) {
            SCOPED_TRACE(std::string(job.name) + ", " + plantNames.at(plant));
            ui.texts.clear();
            QDir(sandbox.documents()).removeRecursively();
            QDir(sandbox.root() + "/other").removeRecursively();
            QDir(theirs).removeRecursively();
            QFile::remove(pdflatexRuns());
            ASSERT_TRUE(QDir().mkpath(sandbox.documents()));
            ASSERT_EQ(::chmod(QFile::encodeName(sandbox.documents()).constData(), 0700), 0);
            writeFile(target, "root's own\n");
            writeFile(planted + "/minimal.cls", "\\endinput\n");
            ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0777), 0);
            QString at;
            job.run(*this, [&](const QString& name) {
                at = sandbox.documents() + "/" + name;
                const QByteArray path = QFile::encodeName(at);
                switch (plant) {
                case Plant::LinkToFile:
                    ASSERT_TRUE(QFile::link(target, at));
                    break;
                case Plant::DanglingLink:
                    ASSERT_TRUE(QFile::link(missing, at));
                    break;
                case Plant::Fifo:
                    ASSERT_EQ(::mkfifo(path.constData(), 0666), 0);
                    break;
                case Plant::LinkToFolder:
                    ASSERT_TRUE(QFile::link(planted, at));
                    break;
                case Plant::FolderOthersMayWrite:
                    ASSERT_TRUE(QDir().rename(planted, at));
                    break;
                }
            });
            ASSERT_FALSE(at.isEmpty()) << "the job never came to write";
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), "root's own\n");
            EXPECT_FALSE(QFileInfo::exists(missing));
            const QString folder = plant == Plant::FolderOthersMayWrite ? at : planted;
            EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      QStringList{"minimal.cls"});
            // pdflatex ran, if at all, only in a folder the program checked.
            QFile runs(pdflatexRuns());
            if (runs.open(QIODevice::ReadOnly)) {
                const QString ran = QString::fromLocal8Bit(runs.readAll());
                EXPECT_FALSE(ran.contains(QFileInfo(planted).canonicalFilePath()))
                    << ran.toStdString();
                EXPECT_FALSE(ran.contains(QFileInfo(at).canonicalFilePath())) << ran.toStdString();
            }
            EXPECT_EQ(ui.pendingAnswers(), 0);
        }
    }
}

} // namespace
