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
#include "core/joblog.h"
#include "core/module1.h"
#include "installers/afm2tfm/afm2tfminstall.h"
#include "installers/afm2tfm/afm2tfmprepare.h"
#include "installers/afm2tfm/fontsitecatalogue.h"
#include "installers/afm2tfm/fontsiteinstall.h"
#include "installers/fontinst/familystaging.h"
#include "installers/fontinst/fontinstinstall.h"
#include "installers/fontinst/fontinstintake.h"
#include "tests/fontinst/fontinsttest.h"
#include "tests/kit/fontsitestandin.h"
#include "tests/kit/recorders.h"
#include "tests/kit/unsafeparent.h"
#include "tests/tds/filesbelow.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <sys/stat.h>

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
             return t.made.path;
         },
         [](DocumentsGatewayTest& t, const std::function<void()>& swap) {
             swap();
             FontinstInstall(Tds::Tree::Personal, t.made, "Fam", agreeingHooks()).run();
         }},
        {"fontinst, swapped as the dry run starts, for the system tree",
         [](DocumentsGatewayTest& t) { return jobs()[1].make(t); },
         [](DocumentsGatewayTest& t, const std::function<void()>& swap) {
             // The tree Make builds.
             writeFile(t.made.path + "/TDS/fonts/type1/urw/Fam/zplr8a.pfb", "made\n");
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
             writeFile(t.made.path + "/TDS/fonts/type1/urw/Fam/zplr8a.pfb", "made\n");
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
             Afm2tfmPrepare::Input input;
             input.documents = t.sandbox.documents();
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
             return t.made.path;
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
             return installation.work().path;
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
             writeFile(made.path + "/TDS/fonts/type1/urw/Fam/zplr8a.pfb", "made\n");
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

} // namespace
