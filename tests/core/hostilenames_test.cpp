// The one table of command builders run with hostile names. Each entry acts
// on an item named by a hostile name in a folder of its own, as the program
// would: no name may run a command (none leaves a file "PWNED") and nothing
// outside the entry's folder may change. A new builder joins the table.
#include "catalogue/testdocument.h"
#include "core/bprefs.h"
#include "core/joblog.h"
#include "core/maintenance.h"
#include "core/module1.h"
#include "core/pathline.h"
#include "core/pdftexmapline.h"
#include "core/scancommands.h"
#include "core/shell.h"
#include "core/tfmworkfiles.h"
#include "core/toolrun.h"
#include "fontnames/glyphtrace.h"
#include "fontnames/processfnt.h"
#include "fontnames/seekafmtfm.h"
#include "installers/afm2tfm/afm2tfmfont.h"
#include "installers/afm2tfm/familyfiles.h"
#include "installers/afm2tfm/fontsitetest.h"
#include "installers/fontinst/fontinstdrivers.h"
#include "installers/fontinst/fontinstinstall.h"
#include "installers/fontinst/fontinstpackage.h"
#include "installers/opentype/fontintake.h"
#include "installers/opentype/minionproinstall.h"
#include "installers/opentype/otfinfoqueries.h"
#include "installers/opentype/supportcheck.h"
#include "maps/mapdiffs.h"
#include "maps/mapenabling.h"
#include "maps/mapfiles.h"
#include "maps/optionsrewrite.h"
#include "maps/updmapcommand.h"
#include "maps/updmapswitch.h"
#include "mathfonts/alphabets/alphabetbuild.h"
#include "mathfonts/alphabets/alphabetinstall.h"
#include "mathfonts/alphabets/alphabetpackage.h"
#include "mathfonts/alphabets/basefont.h"
#include "mathfonts/alphabets/glyphpreview.h"
#include "mathfonts/mathtime/mathtimebuild.h"
#include "mathfonts/mathtime/packageinstall.h"
#include "mathfonts/mathtime/substitutions.h"
#include "mathfonts/measuringpictures.h"
#include "platform/chainscript.h"
#include "platform/namequery.h"
#include "platform/paths.h"
#include "platform/plainname.h"
#include "platform/process.h"
#include "platform/shq.h"
#include "platform/texname.h"
#include "platform/textbytes.h"
#include "platform/treelock.h"
#include "removal/removalcommands.h"
#include "tds/tdsarchive.h"
#include "tds/tdscheck.h"
#include "tds/tdstransfer.h"
#include "tds/treeinstall.h"
#include "tds/treemovecommands.h"
#include "tests/kit/heldjobfolder.h"
#include "tests/kit/loopbackhttpserver.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"
#include "tracer/texlookup.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>

#include <pwd.h>
#include <unistd.h>

using namespace Module1;

namespace {

// The handle of the folder that holds path, as a job that made it holds it:
// root's steps check it before they read from it.
Platform::WorkFolder folderOf(const QString& path)
{
    return heldJobFolder(QFileInfo(path).path());
}

// The file at path as the program records it once written, for root's
// steps that read it out of its folder (folderOf).
Platform::WrittenFile writtenOf(const QString& path)
{
    QString refusal;
    const std::optional<Platform::WrittenFile> written =
        folderOf(path).writtenFile(QFileInfo(path).fileName(), &refusal);
    EXPECT_TRUE(written) << refusal.toStdString();
    return written.value_or(Platform::WrittenFile{});
}

const QString kHostileNames[] = {
    "it's",
    "a;touch PWNED",
    "$(touch PWNED)",
    "`touch PWNED`",
    "a b",
    "a\nb",
    "a\tb",
    "-x",
    "--version",
    "*",
    "~",
    "a ~",
    "x=~",
    "-H ",
    "..x",
    "a\"b\\",
    "a&&b",
    "a|touch PWNED",
};

const QString kNimbusRegular = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf";

// One builder in use: it acts on item (a file named by the hostile name,
// alone in its folder with a file "keep" beside it) and checks its own effect.
struct Builder {
    const char* what;
    std::function<void(const QString& folder, const QString& item)> act;
};

// A stand-in for program in folder/bin that appends its arguments, each as
// "[argument]", to folder/args; returns the path of that file.
QString argumentRecorder(const QString& folder, const QString& program)
{
    const QString args = folder + "/args";
    const QString path = folder + "/bin/" + program;
    writeFile(path, "#!/bin/sh\nprintf '[%s]' \"$@\" >> " + shq(args).toUtf8() + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return args;
}

// Every entry below folder (links not followed) with its size, sorted.
QStringList snapshot(const QString& folder, const QString& skip)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.filePath() == skip || info.filePath().startsWith(skip + "/"))
            continue;
        // A tree lock's contents are its holder's, which lets go of it
        // (and clears them) a moment after the job has ended.
        const bool sized = !info.isDir() && info.fileName() != Platform::kTreeLockName;
        entries << info.filePath() + " " + QString::number(sized ? info.size() : 0);
    }
    entries.sort();
    return entries;
}

// Runs latex on stem.tex in folder (its aux files beside it); true when it
// ran without an error.
bool latexLoads(const QString& folder, const QString& stem)
{
    return Platform::runProgram(Platform::texProgram("latex"),
                                {"-interaction=nonstopmode", "-halt-on-error", stem + ".tex"},
                                folder)
               .exitCode == 0;
}

const Builder kBuilders[] = {
    {"emptying TEXMFVAR",
     [](const QString& folder, const QString& item) {
         QFile::remove(item);
         writeFile(item + "/fonts/a.tfm");
         const QString lock = item + "/" + Platform::kTreeLockName;
         writeFile(lock);
         doShell(deleteFilesCommand(item));
         EXPECT_EQ(sh.errorCode, 0);
         EXPECT_TRUE(QFileInfo(item + "/fonts").isDir());
         EXPECT_FALSE(QFileInfo::exists(item + "/fonts/a.tfm"));
         EXPECT_TRUE(QFileInfo::exists(lock));
         EXPECT_TRUE(QFileInfo::exists(folder + "/keep"));
     }},
    {"deleting the impermanent tree",
     [](const QString& folder, const QString& item) {
         QFile::remove(item);
         writeFile(item + "/texmf-var/a.map");
         const QString lock = item + "/texmf-var/" + Platform::kTreeLockName;
         writeFile(lock);
         doShell(deleteHiddenFolderCommand(item, item + "/texmf-var", item + "/texmf-config"));
         EXPECT_EQ(sh.errorCode, 0);
         EXPECT_EQ(QDir(item).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                   QStringList({"texmf-config", "texmf-var"}));
         EXPECT_EQ(QDir(item + "/texmf-var")
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                   QStringList{Platform::kTreeLockName});
         EXPECT_TRUE(QFileInfo::exists(folder + "/keep"));
     }},
    {"the name query",
     [](const QString& folder, const QString& item) {
         const QString name = QFileInfo(item).fileName();
         const Platform::NameQueryResult found = Platform::nameQuery({folder}, name);
         EXPECT_EQ(found.exitCode, 0);
         // The name is a pattern: "*", "?", "[" and "\\" are its own syntax.
         if (!name.contains(QRegularExpression("[*?[\\\\]"))) {
             EXPECT_TRUE(found.paths.contains(item));
         }
     }},
    {"the tree lock",
     [](const QString& folder, const QString& item) {
         // item stands for a variable tree that is still to be made: taken
         // by the chain's own descriptor, and by a holder with rights.
         QFile::remove(item);
         const QString rights = folder + "/rights";
         writeFile(rights, "#!/bin/sh\nexec \"$@\"\n");
         QFile::setPermissions(rights, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         const QString lock = item + "/.kernwick-lock";
         for (const QString& through : {QString(), rights}) {
             // And what it writes goes into a file as well, as a terminal's.
             const Platform::ChainFiles files{folder + "/step",
                                              folder + "/stopped",
                                              {},
                                              {},
                                              {lock, folder + "/refusal", through},
                                              folder + "/output"};
             const Platform::Chain chain =
                 Platform::Chain::cut("echo ran >> " + shq(folder + "/ran") + " && echo told");
             const Platform::ProcessResult run =
                 Platform::runProgram("/bin/sh", {"-c", Platform::chainScript(chain, files)});
             EXPECT_EQ(run.exitCode, 0);
             EXPECT_EQ(run.output, "told\n");
             EXPECT_EQ(Platform::readLockRefusal(files.lock.refusal), std::nullopt);
         }
         QFile ran(folder + "/ran");
         ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
         EXPECT_EQ(ran.readAll(), "ran\nran\n");
         QFile output(folder + "/output");
         ASSERT_TRUE(output.open(QIODevice::ReadOnly));
         EXPECT_EQ(output.readAll(), "told\ntold\n");
         EXPECT_EQ(QFile::permissions(lock) & ~(QFile::ReadUser | QFile::WriteUser),
                   QFile::ReadOwner | QFile::WriteOwner);
     }},
    {"the privileged delete",
     [](const QString& folder, const QString& item) {
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         doSudo(Platform::Chain::cut(PathLine::privilegedDeleteCommand(item)));
         EXPECT_EQ(sudoStatus, 0);
         EXPECT_FALSE(QFileInfo::exists(item));
         EXPECT_TRUE(QFileInfo::exists(folder + "/keep"));
     }},
    {"Info",
     [](const QString&, const QString& item) {
         const QString message = PathLine::infoMessage(item, {item});
         EXPECT_TRUE(message.startsWith(QFileInfo(item).fileName() + ": "))
             << message.toStdString();
     }},
    {"the package lookup",
     [](const QString& folder, const QString& item) {
         // kpsewhich looks in the current folder first; "~" alone names its home.
         const QString name = QFileInfo(item).fileName();
         const QString before = QDir::currentPath();
         QDir::setCurrent(folder);
         EXPECT_EQ(Tracer::texFinds(name), name != "~");
         QDir::setCurrent(before);
     }},
    {"the metric file search",
     [](const QString& folder, const QString& item) {
         const QString name = QFileInfo(item).fileName();
         writeFile(item + ".afm");
         const QString before = QDir::currentPath();
         QDir::setCurrent(folder); // kpsewhich looks in the current folder first
         const QString found = seekAFMtfm(name);
         QDir::setCurrent(before);
         if (name != "~") { // kpsewhich reads "~.afm" as a home folder
             EXPECT_EQ(found, "./" + name + ".afm");
         }
     }},
    {"enabling a map",
     [](const QString& folder, const QString& item) {
         // A stand-in updmap-user that writes down the arguments it was given.
         const QString name = QFileInfo(item).fileName();
         const QString args = argumentRecorder(folder, "updmap-user");
         const UpdmapPlan plan = planUpdmap(0, {name}, {true, true, false, false}, folder + "/bin");
         EXPECT_TRUE(shellRun(updmapChain(plan.commands), true).ok());
         QFile written(args);
         ASSERT_TRUE(written.open(QIODevice::ReadOnly));
         const QString text = QString::fromUtf8(written.readAll());
         if (plan.refused.isEmpty())
             EXPECT_TRUE(text.contains("[--enable][Map=" + name + ".map]")) << text.toStdString();
         else
             EXPECT_FALSE(text.contains("--enable")) << text.toStdString();
         QFile::remove(args);
         QDir(folder + "/bin").removeRecursively();
     }},
    {"enabling an install's maps only where its install put them",
     [](const QString& folder, const QString& item) {
         // The install's tree has the hostile name; one map lies in it, the
         // other does not: while that one is missing, neither is enabled.
         const QString tree = item + ".t";
         writeFile(tree + "/fonts/map/kwin.map");
         const QString args = argumentRecorder(folder, "updmap-user");
         for (const QStringList& maps : {QStringList{"kwin.map", "kwout.map"}, {"kwin.map"}}) {
             const UpdmapPlan plan =
                 planUpdmap(0, maps, {true, true, false, false}, folder + "/bin", tree);
             shellRun(updmapChain(plan.commands), true);
             QFile written(args);
             ASSERT_TRUE(written.open(QIODevice::ReadOnly));
             const QString text = QString::fromUtf8(written.readAll());
             EXPECT_EQ(text.contains("[--enable][Map=kwin.map]"), maps.size() == 1)
                 << text.toStdString();
             EXPECT_FALSE(text.contains("kwout.map")) << text.toStdString();
             written.close();
             QFile::remove(args);
         }
         QDir(folder + "/bin").removeRecursively();
     }},
    {"the map differences' chains",
     [](const QString& folder, const QString& item) {
         // Lines of a difference file naming the map, disabled and enabled
         // through a stand-in updmap-user that writes down its arguments.
         const QString name = QFileInfo(item).fileName() + ".map";
         const QString args = argumentRecorder(folder, "updmap-user");
         const MapDiffs::ParsedEntries off = MapDiffs::parseMapLines({"Map " + name});
         const MapDiffs::ParsedEntries on = MapDiffs::parseMapLines({"MixedMap " + name});
         for (const auto form :
              {MapDiffs::EnableForm::KindAndName, MapDiffs::EnableForm::KindEqualsName}) {
             const Platform::Chain chain =
                 MapDiffs::switchChain(0, off.entries, on.entries, form, false, folder + "/bin");
             if (!chain.isEmpty())
                 EXPECT_TRUE(shellRun(chain, true).ok());
         }
         QFile written(args);
         if (off.refused.isEmpty()) {
             ASSERT_TRUE(written.open(QIODevice::ReadOnly));
             const QString text = QString::fromUtf8(written.readAll());
             EXPECT_TRUE(text.contains("[--disable][" + name + "]")) << text.toStdString();
             EXPECT_TRUE(text.contains("[--enable][MixedMap][" + name + "]")) << text.toStdString();
             EXPECT_TRUE(text.contains("[--enable][MixedMap=" + name + "]")) << text.toStdString();
         } else {
             EXPECT_EQ(on.refused, QStringList{"MixedMap " + name});
             EXPECT_FALSE(written.exists());
         }
         QFile::remove(args);
         QDir(folder + "/bin").removeRecursively();
     }},
    {"recording the map differences in the local tree",
     [](const QString& folder, const QString& item) {
         // The name as the local tree, with the work copy named by it beside.
         QFile::remove(item);
         QDir().mkpath(item);
         const QString work = item + ".cfg";
         writeFile(work);
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         doSudo(MapDiffs::localConfigCommand(folderOf(work), writtenOf(work), item,
                                             Platform::texbin()));
         EXPECT_EQ(sudoStatus, 0);
         EXPECT_EQ(QFileInfo(item + "/web2c/updmap.cfg").size(), 1);
         // The work copy is the program's to remove, through its folder.
         EXPECT_EQ(QFileInfo(work).size(), 1);
         // mktexlsr reads its folders a line each and skips one whose name
         // holds a line feed (the start-up scan refuses such a tree).
         if (!item.contains('\n')) {
             EXPECT_TRUE(QFileInfo::exists(item + "/ls-R"));
         }
         EXPECT_TRUE(QFileInfo::exists(folder + "/keep"));
     }},
    {"the start-up scan's folders",
     [](const QString& folder, const QString& item) {
         QFile::remove(item);
         doShell(makeFoldersCommand({item + "/fonts", folder + "/other"}));
         EXPECT_EQ(sh.errorCode, 0);
         EXPECT_TRUE(QFileInfo(item + "/fonts").isDir());
         EXPECT_TRUE(QFileInfo(folder + "/other").isDir());
         EXPECT_TRUE(QFileInfo::exists(folder + "/keep"));
     }},
    {"the repair of the impermanent tree",
     [](const QString& folder, const QString& item) {
         QFile::remove(item);
         writeFile(item + "/texmf-var/ls-R");
         QFile::setPermissions(item, QFile::ReadOwner | QFile::ExeOwner);
         const QFile::Permissions keep = QFileInfo(folder + "/keep").permissions();
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         doSudo(Platform::Chain::cut(reclaimTreeCommand("root", item)));
         EXPECT_EQ(sudoStatus, 0);
         doShell(openTreeCommand(item));
         EXPECT_EQ(sh.errorCode, 0);
         EXPECT_TRUE(QFileInfo(item).permissions().testFlag(QFile::WriteOwner));
         EXPECT_EQ(QFileInfo(folder + "/keep").permissions(), keep);
     }},
    {"the start-up scan's kpsewhich",
     [](const QString&, const QString& item) {
         const QString name = QFileInfo(item).fileName();
         EXPECT_FALSE(doShellX(kpsewhichFileCommand(name, true)).contains("kpathsea version"));
         const Platform::ProcessResult run = Platform::runProgram(
             Platform::texProgram("kpsewhich"), kpsewhichFileArguments(name, true));
         EXPECT_FALSE(run.output.contains("kpathsea version"));
     }},
    {"measuring a font file",
     [](const QString&, const QString& item) {
         QFile font(TexSandbox::kpsewhich({"cmr10.pfb"}));
         ASSERT_TRUE(font.open(QIODevice::ReadOnly));
         QFile copy(item);
         ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
         copy.write(font.readAll());
         copy.close();
         int xHeight = 0;
         int capHeight = 0;
         EXPECT_TRUE(measureFontFile(".pfb", item, xHeight, capHeight));
         EXPECT_EQ(xHeight, 431);
     }},
    {"glyph-height tracing",
     [](const QString& folder, const QString& item) {
         // A virtual font under the name (backslashes leave it), found by
         // kpsewhich in the current folder; "~" alone names its home.
         const QString name = QFileInfo(item).fileName().remove(u'\\');
         if (name == "~")
             return;
         for (const char* extension : {".tfm", ".vf"}) {
             QFile metric(TexSandbox::kpsewhich({QString("ptmr8t") + extension}));
             ASSERT_TRUE(metric.open(QIODevice::ReadOnly));
             QFile copy(folder + "/" + name + extension);
             ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
             copy.write(metric.readAll());
         }
         QFile map(folder + "/pdftex/updmap/pdftex.map"); // the sandbox has none
         ASSERT_TRUE(QDir().mkpath(folder + "/pdftex/updmap") && map.open(QIODevice::WriteOnly));
         map.write("ptmr8r NimbusRomNo9L-Regu <8r.enc <utmr8a.pfb\n");
         map.close();
         const QString saved = psfonts;
         psfonts = folder + "/";
         const QString before = QDir::currentPath();
         QDir::setCurrent(folder);
         EXPECT_EQ(traceht("x", QFileInfo(item).fileName()), 450);
         QDir::setCurrent(before);
         psfonts = saved;
     }},
    {"typesetting a test document",
     [](const QString&, const QString& item) {
         // The document lies in a folder of that name; it uses no glyph, so
         // no font map is needed.
         QFile::remove(item);
         QDir().mkpath(item);
         QFile tex(item + "/doc.tex");
         ASSERT_TRUE(tex.open(QIODevice::WriteOnly));
         tex.write("\\documentclass{article}\\pagestyle{empty}\\begin{document}\\null"
                   "\\end{document}\n");
         tex.close();
         RecordingDesktop desktop;
         EXPECT_TRUE(TestDocument::typesetAndOpen(item, "doc"));
         EXPECT_EQ(desktop.opened, QStringList{item + "/doc.pdf"});
     }},
    {"the property list of a TFM",
     [](const QString& folder, const QString& item) {
         const QString name = QFileInfo(item).fileName();
         ASSERT_TRUE(QFile::copy(TexSandbox::kpsewhich({"cmr10.tfm"}), item + ".tfm"));
         // A name that begins with "-" is no plain name: nothing is made.
         const bool plain = !name.startsWith('-');
         EXPECT_EQ(TfmWorkFiles::makePl(folder, name).exitCode == 0, plain);
         EXPECT_EQ(QFileInfo(item + ".pl").isFile(), plain);
     }},
    {"the property list of a virtual font",
     [](const QString& folder, const QString& item) {
         const QString name = QFileInfo(item).fileName();
         ASSERT_TRUE(QFile::copy(TexSandbox::kpsewhich({"ptmr7t.tfm"}), item + ".tfm"));
         ASSERT_TRUE(QFile::copy(TexSandbox::kpsewhich({"ptmr7t.vf"}), item + ".vf"));
         const QString before = QDir::currentPath();
         QDir::setCurrent(folder); // kpsewhich looks in the current folder first
         const QString vpl = TfmWorkFiles::makeVpls(folder, {name}).value(name);
         QDir::setCurrent(before);
         if (name.startsWith('-')) { // no plain name
             EXPECT_EQ(vpl, QString());
             EXPECT_FALSE(QFileInfo::exists(item + ".vpl"));
         } else if (name != "~") { // kpsewhich reads "~.tfm" as a home folder
             EXPECT_EQ(vpl, item + ".vpl");
         }
     }},
    {"unpacking a dropped archive",
     [](const QString& folder, const QString& item) {
         // Archives named by the name, unpacked into a work folder beside them.
         writeFile(folder + "/tree/fonts/a.tfm");
         const QString work = folder + "/work";
         QDir().mkpath(work);
         const struct {
             Tds::ArchiveKind kind;
             const char* extension;
             const char* program;
             const char* option;
         } archives[] = {{Tds::ArchiveKind::Zip, ".zip", "zip", "-qr"},
                         {Tds::ArchiveKind::Tgz, ".tgz", "tar", "-czf"}};
         for (const auto& a : archives) {
             const QString made = folder + "/a" + a.extension;
             const QString tree = folder + "/tree";
             ASSERT_EQ(Platform::runProgram(a.program, {a.option, made, "fonts"}, tree).exitCode,
                       0);
             const QString archive = item + a.extension;
             ASSERT_TRUE(QFile::rename(made, archive));
             EXPECT_EQ(Tds::unpackArchive(a.kind, archive, work, 1 << 20).status, 0);
             EXPECT_TRUE(QFile::remove(work + "/fonts/a.tfm"));
         }
     }},
    {"deleting a misplaced ls-R",
     [](const QString& folder, const QString& item) {
         QFile::remove(item);
         writeFile(item + "/ls-R");
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         doSudo(Platform::Chain::cut(TdsCheck::deleteLsrCommand(item, "ls-R")));
         EXPECT_EQ(sudoStatus, 0);
         EXPECT_FALSE(QFileInfo::exists(item + "/ls-R"));
         EXPECT_TRUE(QFileInfo(item).isDir());
         EXPECT_TRUE(QFileInfo::exists(folder + "/keep"));
     }},
    {"searching the map files",
     [](const QString& folder, const QString& item) {
         // The name as a map file's name and as the text searched, which grep
         // alone reads, as a pattern of its own.
         const QString name = QFileInfo(item).fileName();
         QFile map(item + ".map");
         ASSERT_TRUE(map.open(QIODevice::WriteOnly));
         map.write("x " + name.toUtf8() + "\n");
         map.close();
         const MapFiles found = findMapFiles({folder});
         EXPECT_EQ(found.paths, QByteArrayList{QFile::encodeName(item + ".map")});
         const MapHits hits = grepMapFiles(name, false, found.paths, HitFile::Always);
         if (!name.contains('\\')) { // a pattern may not end in a backslash
             // The path reads apart: its line feeds and tabs escaped.
             EXPECT_TRUE(hits.lines.contains(
                 Platform::bytesShownApart(QFile::encodeName(item + ".map")) + ":x "))
                 << hits.lines.toStdString();
         }
     }},
    {"switching maps in the map enabling window",
     [](const QString& folder, const QString& item) {
         // A stand-in updmap-user that writes down the arguments it was given.
         const QString args = argumentRecorder(folder, "updmap-user");
         const QString name = QFileInfo(item).fileName() + ".map";
         const MapSwitchPlan plan =
             planMapSwitches(0, {{name, item, true, true, false}, {name, item, false, true, true}},
                             folder + "/bin");
         if (!plan.commands.isEmpty())
             EXPECT_TRUE(
                 shellRun(updmapChain(plan.commands, Platform::StepJoin::OnlyAfterOk), true).ok());
         QFile written(args);
         if (plan.refused.isEmpty()) {
             ASSERT_TRUE(written.open(QIODevice::ReadOnly));
             const QString text = QString::fromUtf8(written.readAll());
             EXPECT_TRUE(text.contains("[--disable][" + name + "]")) << text.toStdString();
             EXPECT_TRUE(text.contains("[--enable][MixedMap=" + name + "]")) << text.toStdString();
         } else {
             EXPECT_TRUE(plan.commands.isEmpty());
             EXPECT_FALSE(written.exists());
         }
         QFile::remove(args);
         QDir(folder + "/bin").removeRecursively();
     }},
    {"removing a font family",
     [](const QString& folder, const QString& item) {
         // Stand-ins for updmap-sys, updmap-user and mktexlsr that write down
         // their arguments, one run a line.
         const QString name = QFileInfo(item).fileName();
         for (const char* program : {"updmap-sys", "updmap-user", "mktexlsr"}) {
             writeFile(folder + "/bin/" + program);
             QFile script(folder + "/bin/" + program);
             ASSERT_TRUE(script.open(QIODevice::WriteOnly));
             script.write("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> " +
                          shq(folder + "/args").toUtf8() + "\necho >> " +
                          shq(folder + "/args").toUtf8() + "\n");
             script.close();
             script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         }
         QFile::remove(item);
         writeFile(item + "/f.tfm");
         writeFile(item + ".map");
         ASSERT_TRUE(QDir().mkpath(item + ".d"));
         // A system removal by "sudo updmap-sys", then one that disables the
         // map for the user alone.
         FontRemoval::StepsInput input;
         input.system = true;
         input.method = 2;
         input.texbin = folder + "/bin";
         input.mapName = name;
         input.disableInSystem = true;
         input.regenerate = true;
         input.paths = {item};
         input.mapPath = item + ".map";
         input.tree = folder;
         input.emptiedFolders = {item + ".d"};
         RecordingPrivileged recorder(true);
         BPrefs::setValue("sudo", 0);
         // Handed over as the removal does (see removalChains).
         for (const auto& [chain, privileged] :
              FontRemoval::removalChains(FontRemoval::removalSteps(input))) {
             EXPECT_TRUE(privileged);
             doSudo(chain);
             EXPECT_EQ(sudoStatus, 0);
         }
         input.system = input.disableInSystem = input.regenerate = false;
         input.disableForUser = true;
         input.paths.clear();
         input.mapPath.clear();
         input.emptiedFolders.clear();
         for (const auto& [chain, privileged] :
              FontRemoval::removalChains(FontRemoval::removalSteps(input))) {
             EXPECT_FALSE(privileged);
             EXPECT_TRUE(shellRun(chain, true).ok());
         }
         EXPECT_FALSE(QFileInfo::exists(item));
         EXPECT_FALSE(QFileInfo::exists(item + ".map"));
         EXPECT_FALSE(QFileInfo::exists(item + ".d"));
         EXPECT_TRUE(QFileInfo::exists(folder + "/keep"));
         QFile written(folder + "/args");
         ASSERT_TRUE(written.open(QIODevice::ReadOnly));
         EXPECT_EQ(QString::fromUtf8(written.readAll()),
                   "[--nohash][--nomkmap][--disable][" + name + "]\n\n[" + folder +
                       "]\n[--nohash][--disable][" + name + "]\n");
         written.remove();
         QDir(folder + "/bin").removeRecursively();
     }},
    {"writing the updmap.cfg options",
     [](const QString& folder, const QString& item) {
         // A stand-in updmap-sys that writes down its arguments.
         const QString args = argumentRecorder(folder, "updmap-sys");
         // The name as the value of an option and as the system copy's name.
         const QString name = QFileInfo(item).fileName();
         const std::array<QString, 5> values = {name, "true", "true", "true", "true"};
         RecordingPrivileged recorder(true);
         BPrefs::setValue("sudo", 0);
         doSudo(updmapChain(
             {copyBackCommand(folderOf(item), writtenOf(item), item + ".cfg", item + ".new"),
              setOptionCommand(OptionsTarget::System, 1, folder + "/bin", {0}, values)},
             Platform::StepJoin::OnlyAfterOk));
         EXPECT_EQ(sudoStatus, 0);
         EXPECT_TRUE(QFileInfo::exists(item + ".cfg"));
         EXPECT_FALSE(QFileInfo::exists(item + ".new"));
         QFile written(args);
         ASSERT_TRUE(written.open(QIODevice::ReadOnly));
         EXPECT_EQ(QString::fromUtf8(written.readAll()),
                   "[--nohash][--nomkmap][--setoption][LW35=" + name + "]");
         written.remove();
         QDir(folder + "/bin").removeRecursively();
     }},
    {"the TDS zip transfer",
     [](const QString&, const QString& item) {
         // The named folder packed, and unpacked into named targets beside it.
         QFile::remove(item);
         writeFile(item + "/fonts/a.tfm");
         ASSERT_EQ(Tds::packTree(item, "tmp1234567"), 0);
         const QString archive = item + "/tmp1234567.zip";
         QDir().mkpath(item + ".t1");
         EXPECT_EQ(Tds::unpackTree(item + ".t1", archive), 0);
         EXPECT_TRUE(QFileInfo::exists(item + ".t1/fonts/a.tfm"));
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         QDir().mkpath(item + ".t2");
         EXPECT_EQ(
             runSudo(Tds::rootUnpackCommand(item + ".t2", heldJobFolder(item), writtenOf(archive))),
             0);
         EXPECT_TRUE(QFileInfo::exists(item + ".t2/fonts/a.tfm"));
     }},
    {"the take-back of an unpack that failed",
     [](const QString&, const QString& item) {
         // A broken archive unpacked into the named tree, by the program and
         // with administrator rights: the incoming folder made there goes
         // again, and nothing else.
         QFile::remove(item);
         writeFile(item + "/kept.tfm");
         const QString archive = item + ".zip";
         writeFile(archive, "no zip");
         EXPECT_NE(Tds::unpackTree(item, archive), 0);
         EXPECT_FALSE(QFileInfo::exists(Tds::incomingFolder(item)));
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         EXPECT_NE(runSudo(Tds::rootUnpackCommand(item, folderOf(archive), writtenOf(archive))), 0);
         EXPECT_FALSE(QFileInfo::exists(Tds::incomingFolder(item)));
         EXPECT_TRUE(QFileInfo::exists(item + "/kept.tfm"));
     }},
    {"the FontSite test runs",
     [](const QString&, const QString& item) {
         // Typeset in the named work folder.
         QFile::remove(item);
         writeFile(item + "/test.tex",
                   "\\documentclass{article}\\begin{document}x\\end{document}\n");
         RecordingDesktop desktop;
         EXPECT_TRUE(FontSite::showTest(item, "family"));
         EXPECT_EQ(desktop.opened, QStringList{item + "/test.pdf"});
         EXPECT_TRUE(QFileInfo::exists(item + "/test.pdf"));
     }},
    {"the fontinst package's version line",
     [](const QString& folder, const QString& item) {
         // The name as the AFM's family name; the package loads.
         const std::optional<QString> version = Platform::texLogText(QFileInfo(item).fileName());
         if (!version)
             return;
         writeFile(folder + "/Fam.sty",
                   FontinstPackage::packageText("Fam", "abc", *version, 0, QDate(2024, 1, 2)));
         writeFile(folder + "/doc.tex", "\\documentclass{article}\\usepackage{Fam}"
                                        "\\begin{document}\\end{document}\n");
         EXPECT_TRUE(latexLoads(folder, "doc"));
     }},
    {"the FontSite test document's family name",
     [](const QString& folder, const QString& item) {
         // The name as the CD folder's, typeset in the document.
         writeFile(folder + "/smpl.sty",
                   "\\def\\moreknutext{}\\def\\capknutext{}\\def\\knunames{}\n");
         ASSERT_TRUE(QFile::copy(TexSandbox::kpsewhich({"ptmr8t.tfm"}), folder + "/5smr8t.tfm"));
         writeFile(folder + "/test.tex",
                   FontSite::testDocumentText(
                       {false, QFileInfo(item).fileName(), "sm", "smpl", "", "5smr8t"})
                       .toUtf8());
         EXPECT_TRUE(latexLoads(folder, "test"));
     }},
    {"moving font material out of a tree",
     [](const QString&, const QString& item) {
         // The named tree's fonts moved through a named work folder into named
         // targets, pk and updmap's output kept in the tree.
         QFile::remove(item);
         writeFile(item + "/fonts/pk/a.pk");
         writeFile(item + "/fonts/type1/a.pfb");
         writeFile(item + "/fonts/map/dvips/updmap/psfonts.map");
         const QString work = item + ".work";
         for (const QString& made : {work, item + ".t1", item + ".t2"})
             QDir().mkpath(made);
         const auto run = [](const Platform::Chain& chain) {
             return Platform::runShell(chain).exitCode;
         };
         EXPECT_EQ(run({Tds::movePkOutCommand(item)}), 0);
         EXPECT_EQ(run({Tds::putPkBackCommand(item)}), 0);
         EXPECT_EQ(run({Tds::movePkOutCommand(item)}), 0);
         const QString archive = item + ".zip";
         EXPECT_EQ(run({Tds::saveUpdmapCommand(item, archive, {"fonts/map/dvips/updmap"})}), 0);
         EXPECT_EQ(run({Tds::copyFontsCommand(item, work)}), 0);
         EXPECT_EQ(run(Tds::copyToTargetCommand(work, item + ".t1")), 0);
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         doSudo(Tds::rootCopyToTargetCommand(heldJobFolder(work), ".", item + ".t2"));
         EXPECT_EQ(sudoStatus, 0);
         EXPECT_EQ(run({Tds::emptyFontsCommand(item, true)}), 0);
         EXPECT_EQ(run({Tds::restoreUpdmapCommand(item, archive)}), 0);
         for (const QString& target : {item + ".t1", item + ".t2"}) {
             EXPECT_TRUE(QFileInfo::exists(target + "/fonts/type1/a.pfb"));
             EXPECT_FALSE(QFileInfo::exists(target + "/fonts/pk"));
             EXPECT_FALSE(QFileInfo::exists(target + "/fonts/map/dvips/updmap"));
         }
         EXPECT_EQ(QDir(item).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                   QStringList{"fonts"});
         EXPECT_EQ(QDir(item + "/fonts").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                   QStringList({"map", "pk"}));
         EXPECT_TRUE(QFileInfo::exists(item + "/fonts/pk/a.pk"));
         EXPECT_TRUE(QFileInfo::exists(item + "/fonts/map/dvips/updmap/psfonts.map"));
     }},
    {"the fontinst TeX run",
     [](const QString&, const QString& item) {
         QFile::remove(item);
         writeFile(item + "/abc-drv.tex", "\\bye\n");
         doShell(FontinstDrivers::texRunCommand(item, "abc-drv.tex"));
         EXPECT_EQ(sh.errorCode, 0);
         EXPECT_TRUE(QFileInfo::exists(item + "/abc-drv.log"));
     }},
    {"the fontinst pltotf runs",
     [](const QString& folder, const QString& item) {
         const QString name = QFileInfo(item).fileName();
         writeFile(folder + "/pltotf-script.tex",
                   ("pltotf " + name + ".pl " + name + ".tfm\n").toUtf8());
         writeFile(item + ".pl", "(FAMILY T)\n(DESIGNSIZE R 10.0)\n");
         readfile(folder + "/pltotf-script.tex");
         const FontinstPackage::PltotfRuns runs = FontinstPackage::pltotfRuns(lines);
         for (const QStringList& arguments : runs.arguments) {
             EXPECT_TRUE(runTool(Platform::texProgram("pltotf"), arguments, folder, false));
             EXPECT_TRUE(QFileInfo::exists(item + ".tfm"));
         }
         // The line runs as it stands, or not at all.
         EXPECT_NE(runs.arguments.isEmpty(), runs.skipped.isEmpty());
     }},
    {"the fontinst map commands",
     [](const QString& folder, const QString& item) {
         // A stand-in updmap-user that writes the arguments it was given.
         writeFile(folder + "/updmap-user", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\n");
         QFile::setPermissions(folder + "/updmap-user", QFile::ReadOwner | QFile::ExeOwner);
         const QString map = QFileInfo(item).fileName() + ".map";
         const auto enabling = FontinstInstall::mapCommands(0, Tds::Tree::Personal, map, folder);
         ASSERT_TRUE(enabling);
         doShell(enabling->commands.last());
         EXPECT_EQ(sh.errorCode, 0);
         QFile args(folder + "/updmap-user.args");
         ASSERT_TRUE(args.open(QIODevice::ReadOnly));
         EXPECT_EQ(QString::fromUtf8(args.readAll()), "--enable|Map=" + map + "|");
     }},
    {"the updmap switch line",
     [](const QString& folder, const QString& item) {
         // A stand-in updmap-user that writes the arguments it was given.
         const QString program = folder + "/updmap-user";
         writeFile(program, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.args\"\n");
         QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
         const QString map = QFileInfo(item).fileName() + ".map";
         struct Case {
             MapSwitchLine line;
             QString arguments;
         };
         const Case cases[] = {
             {{MapSwitch::Disable, {}, map}, "--nohash|--nomkmap|--disable|" + map + "|"},
             {{MapSwitch::Enable, "MixedMap", map, SwitchDefer::Hash},
              "--nohash|--enable|MixedMap=" + map + "|"},
             {{MapSwitch::Enable, "Map", map, SwitchDefer::Nothing, EnableForm::KindAndName},
              "--enable|Map|" + map + "|"},
         };
         for (const Case& c : cases) {
             doShell(mapSwitchLine(shq(program), c.line));
             EXPECT_EQ(sh.errorCode, 0);
             QFile args(program + ".args");
             ASSERT_TRUE(args.open(QIODevice::ReadOnly));
             EXPECT_EQ(QString::fromUtf8(args.readAll()), c.arguments);
         }
     }},
    {"removing otfinst leftovers",
     [](const QString& folder, const QString& item) {
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         writeFile(item + "LCDFj.pfb");
         doSudo({{Otfinst::privilegedRemoveCommand({item, item + "LCDFj.pfb"}),
                  Platform::StopRule::Commits}});
         EXPECT_EQ(sudoStatus, 0);
         EXPECT_FALSE(QFileInfo::exists(item));
         EXPECT_FALSE(QFileInfo::exists(item + "LCDFj.pfb"));
         EXPECT_TRUE(QFileInfo::exists(folder + "/keep"));
     }},
    {"the file database after otfinst leftovers",
     [](const QString&, const QString& item) {
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         QFile::remove(item);
         writeFile(item + "/fonts/type1/a.pfb");
         doSudo({Tds::mktexlsrCommand(item)});
         // mktexlsr itself splits its list of folders at line feeds: such a
         // folder gets no ls-R, and nothing else changes.
         if (!item.contains('\n')) {
             EXPECT_EQ(sudoStatus, 0);
             EXPECT_TRUE(QFileInfo::exists(item + "/ls-R"));
         }
     }},
    {"running an otfinst script",
     [](const QString&, const QString& item) {
         // The script folder and the font folder are both named by the name.
         RecordingPrivileged privileged(true);
         QFile::remove(item);
         writeFile(item + "/otfinst0", "#!/bin/sh\n[ -d \"$1\" ] && touch ran\n");
         QFile::setPermissions(item + "/otfinst0",
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         EXPECT_EQ(privileged.terminal(Platform::Chain::cut(Otfinst::scriptCommand(item, 0, item)))
                       .status,
                   0);
         EXPECT_TRUE(QFileInfo::exists(item + "/ran"));
     }},
    {"the afm2tfm arguments",
     [](const QString& folder, const QString& item) {
         // The AFM, its options and RAW, each named by the name, reach a
         // stand-in afm2tfm as the arguments they are.
         const QString name = QFileInfo(item).fileName();
         const QString args = argumentRecorder(folder, "afm2tfm");
         const QStringList arguments =
             Afm2tfm::afm2tfmArguments({name, name, name, true}, Afm2tfm::Encoding::Default);
         EXPECT_TRUE(runTool(folder + "/bin/afm2tfm", arguments, folder, false));
         QFile written(args);
         ASSERT_TRUE(written.open(QIODevice::ReadOnly));
         const QString text = QString::fromUtf8(written.readAll());
         EXPECT_TRUE(text.startsWith("[./" + name + "]")) << text.toStdString();
         EXPECT_TRUE(text.endsWith("[-v][" + name + "][" + Afm2tfm::rawName(name) + "]"))
             << text.toStdString();
         QFile::remove(args);
         QDir(folder + "/bin").removeRecursively();
     }},
    {"the PostScript names of map lines",
     [](const QString& folder, const QString& item) {
         // The name as an AFM's FontName, read by the real afm2tfm into its
         // map entry, and as the name field of a map file's line: it stands
         // there as one name that dvips copies whole, or it is refused.
         const QString name = QFileInfo(item).fileName();
         writeFile(folder + "/f.afm", "StartFontMetrics 2.0\nFontName " + name.toUtf8() +
                                          "\nFontBBox 0 0 500 700\nStartCharMetrics 1\n"
                                          "C 65 ; WX 500 ; N A ; B 0 0 500 700 ;\n"
                                          "EndCharMetrics\nEndFontMetrics\n");
         const Platform::ProcessResult run =
             Platform::runProgram(Platform::texProgram("afm2tfm"), {"f.afm"}, folder);
         ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
         const QString output = QString::fromUtf8(run.output);
         const QString psName = Afm2tfm::postScriptName(output);
         if (Platform::isPostScriptName(psName)) {
             const auto line = PdftexMapLine::parse(Afm2tfm::mapLine(output, "f"));
             ASSERT_TRUE(line);
             EXPECT_EQ(line->psName, psName);
             EXPECT_EQ(line->fontFile, "f.pfb");
         }
         // A map text is read line by line: a line feed in the name starts
         // another line.
         const QString mapText = "f " + name + " <f.pfb";
         if (const std::optional<QString> refused = refusedPostScriptName(mapText)) {
             EXPECT_FALSE(Platform::isPostScriptName(*refused));
             EXPECT_TRUE(name.contains(*refused));
         } else {
             for (const QString& line : mapText.split('\n')) {
                 const auto parsed = PdftexMapLine::parse(line);
                 ASSERT_TRUE(parsed);
                 EXPECT_TRUE(parsed->psName.isEmpty() ||
                             Platform::isPostScriptName(parsed->psName));
             }
         }
         QFile::remove(folder + "/f.afm");
         QFile::remove(folder + "/f.tfm");
     }},
    {"listing the local tree after an afm2tfm installation",
     [](const QString&, const QString& item) {
         QFile::remove(item);
         QDir().mkpath(item);
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         doSudo({Tds::mktexlsrCommand(item)});
         EXPECT_EQ(sudoStatus, 0);
         // mktexlsr, a shell script, reads its folders line by line.
         if (!item.contains('\n')) {
             EXPECT_TRUE(QFileInfo::exists(item + "/ls-R"));
         }
     }},
    {"the otfinfo queries",
     [](const QString&, const QString& item) {
         // The font and the script, each named by the name, reach otfinfo.
         QFile::remove(item);
         ASSERT_TRUE(QFile::copy(kNimbusRegular, item));
         const QString folder = QFileInfo(item).path();
         const QString otfinfo = Platform::texProgram("otfinfo");
         EXPECT_TRUE(runTool(otfinfo, OtfInfo::arguments(OtfInfo::Query::PostScriptName, item),
                             folder, false));
         EXPECT_EQ(sh.result.trimmed(), "NimbusRoman-Regular");
         runTool(otfinfo,
                 OtfInfo::arguments(OtfInfo::Query::Features, item, QFileInfo(item).fileName()),
                 folder, false);
     }},
    {"the MinionPro conversion",
     [](const QString&, const QString& item) {
         // The work folder is named by the name.
         QFile::remove(item);
         QDir().mkpath(item);
         ASSERT_TRUE(QFile::copy(kNimbusRegular, item + "/MinionPro-Regular.otf"));
         const MinionProInstall::Conversion conversion =
             MinionProInstall::convert(item, "MinionPro-Regular");
         EXPECT_TRUE(conversion.ok) << conversion.failure.toStdString();
         EXPECT_GT(QFileInfo(item + "/MinionPro-Regular.pfb").size(), 0);
         EXPECT_GT(QFileInfo(item + "/MinionPro-RegularLCDFJ.pfb").size(), 0);
     }},
    {"the MinionPro archive download",
     [](const QString& folder, const QString& item) {
         // The archive is fetched into a folder named by the name and
         // unpacked there.
         writeFile(folder + "/src/fonts/enc/a.enc", "%");
         ASSERT_EQ(
             Platform::runProgram("zip", {"-qr", "../a.zip", "fonts"}, folder + "/src").exitCode,
             0);
         QFile zip(folder + "/a.zip");
         ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
         LoopbackHttpServer server;
         server.serve("/m/enc-2.000.zip", zip.readAll());
         QFile::remove(item);
         QDir().mkpath(item);
         const MinionProInstall::Fetch fetched =
             MinionProInstall::fetchArchive(server.url("/m/"), "enc-2.000.zip", item);
         EXPECT_TRUE(fetched.downloadError.isEmpty()) << fetched.downloadError.toStdString();
         EXPECT_TRUE(fetched.unpackProblem.isEmpty()) << fetched.unpackProblem.toStdString();
         EXPECT_TRUE(QFileInfo::exists(item + "/fonts/enc/a.enc"));
         QDir(folder + "/src").removeRecursively();
         QFile::remove(folder + "/a.zip");
     }},
    {"the MathTime build's text fonts and Berry name",
     [](const QString& folder, const QString& item) {
         MathTime::BuildJob job;
         job.masterFolder = folder;
         const QString name = QFileInfo(item).fileName();
         job.tfmNames = {name, "pplr8t", "pplb8t"};
         job.berryText = "ppl";
         EXPECT_FALSE(MathTime::runBuild(job).finished);
         job.tfmNames = {"pplri8t", "pplr8t", "pplb8t"};
         job.berryText = name;
         EXPECT_FALSE(MathTime::runBuild(job).finished);
     }},
    {"the MathTime substitution file",
     [](const QString& folder, const QString& item) {
         const QString name = QFileInfo(item).fileName();
         QStringList cells(MathTime::kGlyphRows);
         cells[5] = name;
         const std::optional<QByteArray> text = MathTime::formatSubstitutions(cells, nullptr);
         if (text) {
             // Only a name the driver can take is written, and it reads back whole.
             EXPECT_EQ(MathTime::parseSubstitutions(*text).tfmlst, QStringList{name});
         } else if (!name.contains(QRegularExpression("\\s"))) {
             // A hand-made file naming it (blanks would make two names): read,
             // never traced.
             writeFile(folder + "/subs", name.toUtf8() + "\n0 5\n");
             for (int height : MathTime::readSubstitutions(folder).xhlst)
                 EXPECT_EQ(height, -1);
             QFile::remove(folder + "/subs");
         }
     }},
    {"the MathTime package installation",
     [](const QString&, const QString& item) {
         // The work folder is named by the name; the trees lie in the folder.
         QFile::remove(item);
         for (const MathTime::PackageFile& file : MathTime::packageFiles("ppl"))
             writeFile(item + "/" + file.name);
         const QString savedHome = Module1::texmfhome;
         const QString savedLocal = Module1::texmflocal;
         Module1::texmfhome = item + "/home";
         Module1::texmflocal = item + "/local";
         QDir().mkpath(Module1::texmflocal);
         EXPECT_TRUE(MathTime::installPackage(heldJobFolder(item), "ppl", false).installed);
         EXPECT_TRUE(QFileInfo::exists(item + "/home/tex/latex/pctex/zpplmt/zpplmt.sty"));
         {
             RecordingPrivileged privileged(true);
             BPrefs::setValue("sudo", 0);
             MathTime::installPackage(heldJobFolder(item), "ppl", true);
             EXPECT_TRUE(QFileInfo::exists(item + "/local/fonts/vf/pctex/zpplmt/zpplmtmbt.vf"));
         }
         Module1::texmfhome = savedHome;
         Module1::texmflocal = savedLocal;
     }},
    {"the math fonts' letter pictures",
     [](const QString&, const QString& item) {
         // The work folder, and the folder the pictures move into, are named by
         // the name.
         QFile::remove(item);
         writeFile(item + "/glt.tex",
                   "\\documentclass{article}\\pagestyle{empty}\\begin{document}A\\end{document}\n");
         EXPECT_TRUE(MathFonts::renderPictures(heldJobFolder(item), "glt", 72));
         const QString pictures = item + "/tmp";
         QDir().mkpath(pictures);
         QString error;
         EXPECT_TRUE(MathFonts::movePictures(item, {"glt1.png"}, pictures, &error))
             << error.toStdString();
         const std::optional<QByteArray> listing = MathFonts::pictureListing(pictures, &error);
         EXPECT_TRUE(listing && listing->startsWith("glt1.png: PNG image data, "))
             << error.toStdString();
     }},
    {"the math alphabet's base font lookup",
     [](const QString&, const QString& item) {
         EXPECT_EQ(Alphabets::findBaseTfm(QFileInfo(item).fileName()), "");
     }},
    {"building a math alphabet",
     [](const QString& folder, const QString& item) {
         // The name as base font, new font and package in turn; the work
         // folder and newesttmp.txt go into the folder.
         const QString name = QFileInfo(item).fileName();
         const QString tfm = folder + "/v/f/base.tfm";
         writeFile(tfm);
         for (int role = 0; role < 3; ++role) {
             Alphabets::FontJob job;
             job.names = {folder, tfm, "base", "new", "new"};
             (role == 0   ? job.names.tfmName
              : role == 1 ? job.names.fontName
                          : job.names.styName) = name;
             QString refusal;
             job.documents = Platform::jobParent(folder, &refusal);
             job.date = QDate(2012, 3, 5);
             const Alphabets::BuildOutcome outcome = Alphabets::buildAlphabet(job);
             EXPECT_FALSE(outcome.finished);
             EXPECT_FALSE(outcome.message.isEmpty());
             EXPECT_TRUE(outcome.workFolder.isNull() ||
                         QFileInfo(outcome.workFolder.shownPath()).path() == folder);
         }
     }},
    {"the math alphabet's TDS tree",
     [](const QString& folder, const QString& item) {
         // The name as vendor and as family folder of the tree.
         const QString name = QFileInfo(item).fileName();
         const QString work = folder + "/tmp1234567";
         writeFile(work + "/x.tfm");
         writeFile(work + "/x.vf");
         for (const auto& [vendor, family] :
              {std::pair{name, QString("f")}, {QString("v"), name}}) {
             const QString problem = Alphabets::makePackage(
                 {heldJobFolder(work), "p", "x", 0, QDate(2012, 3, 5), vendor, family});
             if (Platform::isPlainName(name)) {
                 EXPECT_EQ(problem, "");
                 EXPECT_TRUE(
                     QFileInfo::exists(work + "/TDS/fonts/vf/" + vendor + "/" + family + "/x.vf"));
             } else {
                 EXPECT_FALSE(problem.isEmpty());
             }
         }
     }},
    {"installing a math alphabet",
     [](const QString&, const QString& item) {
         // The work folder and both trees are named by the name.
         QFile::remove(item);
         writeFile(item + "/TDS/tex/latex/x/a.sty");
         QDir().mkpath(item + "/local");
         const QString savedHome = texmfhome;
         const QString savedLocal = texmflocal;
         texmfhome = item + "/home";
         texmflocal = item + "/local";
         RecordingPrivileged privileged(true);
         BPrefs::setValue("sudo", 0);
         EXPECT_TRUE(Alphabets::installAlphabet(heldJobFolder(item), false));
         EXPECT_TRUE(Alphabets::installAlphabet(heldJobFolder(item), true));
         EXPECT_TRUE(QFileInfo::exists(item + "/home/tex/latex/x/a.sty"));
         EXPECT_TRUE(QFileInfo::exists(item + "/local/tex/latex/x/a.sty"));
         texmfhome = savedHome;
         texmflocal = savedLocal;
     }},
    {"eps2png",
     [](const QString& folder, const QString& item) {
         writeFile(item, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n"
                         "newpath 0 0 moveto 20 10 lineto stroke\nshowpage\n");
         const Platform::ProcessResult run = Platform::runProgram(
             Platform::appFolder() + "/eps2png",
             {"-png", "-resolution", "120", QFileInfo(item).fileName()}, folder);
         EXPECT_EQ(run.exitCode, 0) << run.output.constData();
         EXPECT_GT(QFileInfo(item + ".png").size(), 0);
     }},
    {"the glyph metrics preview",
     [](const QString&, const QString& item) {
         // The Documents folder and the application folder are named by the name.
         QFile::remove(item);
         const QString work = item + "/tmp1234567";
         writeFile(work + "/mycal.sty", "\\ProvidesPackage{mycal}\n");
         // The sandbox has no font maps: without these dvips would make
         // bitmap fonts in its TEXMFVAR.
         writeFile(work + "/psfonts_t1.map", "cmr10 CMR10 <cmr10.pfb\ncmsy10 CMSY10 <cmsy10.pfb\n");
         writeFile(item + "/newesttmp.txt", "tmp1234567\n");
         QFile::copy(Platform::appFolder() + "/eps2png", item + "/eps2png");
         QString refusal;
         const QString made =
             Alphabets::makeGlyphPreview({.documents = Platform::jobParent(item, &refusal),
                                          .appFolder = item,
                                          .styName = "mycal",
                                          .kind = 0,
                                          .row = 0});
         EXPECT_EQ(made, work + "/tmp.png");
         EXPECT_GT(QFileInfo(made).size(), 0);
     }},
};

// A test name made of the builder's words: "the TDS zip transfer" gives
// "TheTDSZipTransfer".
std::string testName(const char* what)
{
    std::string name;
    bool wordStart = true;
    for (const char* c = what; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            wordStart = *c != '\'';
            continue;
        }
        name += wordStart ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
        wordStart = false;
    }
    return name;
}

// One test per builder, so that ctest runs the builders side by side.
class HostileNames : public ::testing::TestWithParam<std::size_t> {};

} // namespace

TEST_P(HostileNames, NoBuilderRunsANameOrTouchesAnythingOutsideItsFolder)
{
    const Builder& builder = kBuilders[GetParam()];
    TexSandbox sandbox(false);
    ScriptedUi ui;
    const QString before = QDir::currentPath();
    QDir::setCurrent(sandbox.root()); // where a stray "touch PWNED" would land
    int n = 0;
    for (const QString& name : kHostileNames) {
        SCOPED_TRACE(std::string(builder.what) + " with " + name.toStdString());
        const QString folder = sandbox.root() + "/work" + QString::number(n++);
        writeFile(folder + "/keep");
        writeFile(folder + "/" + name);
        const QStringList outside = snapshot(sandbox.root(), folder);
        builder.act(folder, folder + "/" + name);
        EXPECT_EQ(snapshot(sandbox.root(), folder), outside);
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
        ui.texts.clear();
    }
    QDir::setCurrent(before);
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/PWNED"));
    EXPECT_FALSE(QFileInfo::exists(sandbox.home() + "/PWNED"));
    BPrefs::resetForTesting();
}

INSTANTIATE_TEST_SUITE_P(EveryBuilder, HostileNames,
                         ::testing::Range<std::size_t>(0, std::size(kBuilders)),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return testName(kBuilders[info.param].what);
                         });

// Every chain the program builds, run with the names above both as the
// program runs it (the chain script, written from its steps) and as plain
// /bin/sh text (its shellText()): the same programs run with the same
// arguments in the same order, every chain ends with the same status and
// the same messages, and the same files are left.
namespace {

// The hostile names, with "||" and letters beyond ASCII.
QStringList chainNames()
{
    QStringList names(std::begin(kHostileNames), std::end(kHostileNames));
    return names << "a||touch PWNED"
                 << "Grüße–ŝ ✓";
}

// A chain as a builder makes it; a privileged one runs as the hand-over runs
// it (without sudo, "~" expanded).
struct BuiltChain {
    Platform::Chain chain;
    bool privileged = false;
    int status = 0; // as the chain ends
    // It fails before it puts files into their place: the chain script
    // takes back what it staged, as the plain text does not.
    bool takesBack = false;
    QString says = {}; // what its messages hold
};

struct ChainBuilder {
    const char* what;
    // Makes what the chains act on (item is a file named by the name, alone
    // in folder with a file "keep" beside it) and returns the chains in the
    // order they run. The TeX programs are stand-ins that write down their
    // arguments (see ChainTools).
    std::function<QList<BuiltChain>(const QString& folder, const QString& item)> build;
};

// The name of the user the test runs as.
QString userName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// A staged tree in work with one file, whose modes the install takes as they are.
void stageTree(const QString& work)
{
    writeFile(work + "/fonts/type1/kw/a.pfb", "pfb");
    Platform::runProgram("/bin/chmod", {"-R", "u=rwX,go=rX", work});
}

// An archive at archive of one font file, made as the Install tab packs one.
void packArchive(const QString& folder, const QString& archive)
{
    const QString staged = folder + "/staged";
    stageTree(staged);
    ASSERT_EQ(Platform::runProgram("zip", {"-qry", "a.zip", "fonts"}, staged).exitCode, 0);
    ASSERT_TRUE(QFile::rename(staged + "/a.zip", archive));
    QDir(staged).removeRecursively();
}

// writtenOf for a file that every run of a builder writes alike: the file
// written in the first run is kept beside its folder and put back at path in
// each later run, so that each run's chains record the same file.
Platform::WrittenFile keptWrittenOf(const QString& path)
{
    const QString kept = QFileInfo(path).path() + "-kept/" + QFileInfo(path).fileName();
    const QByteArray from = QFile::encodeName(kept);
    const QByteArray to = QFile::encodeName(path);
    if (!QFileInfo::exists(kept)) {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(kept).path()));
        EXPECT_EQ(::link(to.constData(), from.constData()), 0) << path.toStdString();
    } else {
        EXPECT_TRUE(QFile::remove(path)) << path.toStdString();
        EXPECT_EQ(::link(from.constData(), to.constData()), 0) << path.toStdString();
    }
    return writtenOf(path);
}

const ChainBuilder kChainBuilders[] = {
    {"the unpack into a tree",
     [](const QString& folder, const QString& item) -> QList<BuiltChain> {
         QFile::remove(item);
         writeFile(item + "/fonts/type1/kw/old.pfb");
         packArchive(folder, item + ".zip");
         // Alone in its folder: unzip takes the archive's name for a pattern
         // of names, and "*.zip" would take every archive beside it.
         const QString bad = folder + "/bad/" + QFileInfo(item).fileName() + ".zip";
         writeFile(bad, "no zip");
         QDir().mkpath(item + ".t");
         const Tds::TreeInstall install({Tds::Tree::System, item + ".t", true}, {});
         const QString name = QFileInfo(item).fileName() + ".zip";
         return {{Tds::rootUnpackCommand(item, folderOf(item), keptWrittenOf(item + ".zip")), true},
                 // A broken archive: the incoming folder is taken back.
                 {Tds::unpackCommand(item, bad), false, 9, true},
                 {install.unpackSteps(folderOf(item), name), true}};
     }},
    {"the copy into a tree",
     [](const QString& folder, const QString& item) -> QList<BuiltChain> {
         QFile::remove(item);
         writeFile(item + "/fonts/type1/kw/a.pfb", "old");
         const QString work = folder + "/staged";
         stageTree(work);
         for (const char* target : {".t", ".t2"})
             QDir().mkpath(item + target);
         const Tds::TreeInstall install({Tds::Tree::System, item + ".t", true}, {});
         const QString map = QFileInfo(item).fileName() + ".map";
         Platform::Chain enabling = install.copySteps(folderOf(work), "staged");
         enabling.andThen(Module1::updmapChain(
             planUpdmap(2, {map}, kPostScriptWithMap, Platform::texbin()).commands,
             Platform::StepJoin::OnlyAfterOk));
         return {{Tds::copyToTargetCommand(work, item)},
                 {Tds::rootCopyToTargetCommand(folderOf(work), "staged", item + ".t2"), true},
                 {enabling, true}};
     }},
    {"the incoming folder",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         QFile::remove(item);
         writeFile(item + "/fonts/a.tfm");
         writeFile(Tds::incomingFolder(item) + "/fonts/stale.tfm");
         QList<BuiltChain> chains;
         for (const bool privileged : {false, true})
             chains << BuiltChain{{Tds::makeIncomingCommand(item, privileged),
                                   Tds::moveIncomingCommand(item, privileged)},
                                  privileged};
         return chains;
     }},
    {"mktexlsr of a tree",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         QFile::remove(item);
         QDir().mkpath(item);
         return {{{Tds::mktexlsrCommand(item)}, true}};
     }},
    {"packing a staged tree",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         QFile::remove(item);
         writeFile(item + "/fonts/a.tfm");
         writeFile(item + "/tmp1234567.zip", "an older one");
         return {{{Tds::packCommand(item, "tmp1234567")}}};
     }},
    {"the tree move's steps",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         // Each step runs alone, as the move runs it.
         QFile::remove(item);
         writeFile(item + "/fonts/pk/a.pk");
         writeFile(item + "/fonts/type1/a.pfb");
         writeFile(item + "/fonts/map/dvips/updmap/psfonts.map");
         const QString work = item + ".work";
         const QString archive = item + ".zip";
         QDir().mkpath(work);
         QDir().mkpath(item + ".t");
         QList<BuiltChain> chains;
         for (const Platform::Step& step :
              {Tds::movePkOutCommand(item),
               Tds::saveUpdmapCommand(item, archive, {"fonts/map/dvips/updmap"}),
               Tds::copyFontsCommand(item, work), Tds::emptyFontsCommand(item, true),
               Tds::restoreUpdmapCommand(item, archive), Tds::movePkOutCommand(item),
               Tds::putPkBackCommand(item)})
             chains << BuiltChain{{step}};
         chains.insert(3, {Tds::rootCopyToTargetCommand(folderOf(work), QFileInfo(work).fileName(),
                                                        item + ".t"),
                           true});
         return chains;
     }},
    {"enabling maps by method",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         const QString map = QFileInfo(item).fileName() + ".map";
         const QString texbin = Platform::texbin();
         QList<BuiltChain> chains;
         for (const int method : {0, 1, 2}) {
             const bool system = method != 0;
             const UpdmapPlan plan = planUpdmap(method, {map}, kPostScriptWithMap, texbin);
             // The last two register what an install put in place before them.
             chains
                 << BuiltChain{Module1::updmapChain(plan.commands, Platform::StepJoin::OnlyAfterOk),
                               system}
                 << BuiltChain{Module1::updmapChain(
                                   Tds::enableMovedMapsCommands(method, {map}, texbin, nullptr)),
                               system}
                 << BuiltChain{Module1::updmapChain(planMapReenabling(method, map, texbin).commands,
                                                    Platform::StepJoin::OnlyAfterOk),
                               system}
                 << BuiltChain{Module1::registrationChain(plan.commands), system}
                 << BuiltChain{
                        Module1::registrationChain(planMapReenabling(method, map, texbin).commands,
                                                   Platform::StepJoin::OnlyAfterOk),
                        system};
         }
         return chains;
     }},
    {"enabling maps only in their tree",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         // The map lies in the first tree only; the second holds none.
         const QString tree = item + ".t";
         const QString bare = item + ".t2";
         writeFile(tree + "/fonts/map/dvips/kw/kw.map");
         QDir().mkpath(bare);
         const QString texbin = Platform::texbin();
         QList<BuiltChain> chains;
         for (const int method : {0, 1, 2}) {
             const bool system = method != 0;
             for (const QString& in : {tree, bare}) {
                 const UpdmapPlan plan = planUpdmap(method, {"kw"}, kPostScriptWithMap, texbin, in);
                 const bool found = in == tree;
                 chains << BuiltChain{
                     Module1::updmapChain(plan.commands, Platform::StepJoin::OnlyAfterOk), system,
                     found ? 0 : kMapNotInTree, false,
                     found ? QString() : "The map kw.map is not in " + in + ": no map is enabled."};
             }
         }
         return chains;
     }},
    {"the map differences' switch chains",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         const QString name = QFileInfo(item).fileName() + ".map";
         const MapDiffs::ParsedEntries off = MapDiffs::parseMapLines({"Map " + name});
         const MapDiffs::ParsedEntries on = MapDiffs::parseMapLines({"MixedMap " + name});
         QList<BuiltChain> chains;
         for (const int method : {0, 1, 2}) {
             for (const auto form :
                  {MapDiffs::EnableForm::KindAndName, MapDiffs::EnableForm::KindEqualsName})
                 chains << BuiltChain{MapDiffs::switchChain(method, off.entries, on.entries, form,
                                                            true, Platform::texbin()),
                                      method != 0};
         }
         return chains;
     }},
    {"recording the map differences in the local tree",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         QFile::remove(item);
         QDir().mkpath(item + "/web2c");
         writeFile(item + "/web2c/updmap.cfg", "old");
         writeFile(item + ".cfg", "Map a.map\n");
         return {{MapDiffs::localConfigCommand(folderOf(item), keptWrittenOf(item + ".cfg"), item,
                                               Platform::texbin()),
                  true}};
     }},
    {"writing the updmap.cfg options",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         // As the options window hands them over: the copy back and the
         // options, then the map changes.
         writeFile(item + ".cfg", "old");
         const QString name = QFileInfo(item).fileName();
         const std::array<QString, 5> values = {name, "true", "true", "true", "true"};
         const QString texbin = Platform::texbin();
         const MapDiffs::ParsedEntries on = MapDiffs::parseMapLines({"Map " + name + ".map"});
         Platform::Chain system = Module1::updmapChain(
             {copyBackCommand(folderOf(item), keptWrittenOf(item), item + ".cfg", item + ".new"),
              setOptionCommand(OptionsTarget::System, 2, texbin, {0, 1}, values)},
             Platform::StepJoin::OnlyAfterOk);
         system.andThen(MapDiffs::switchChain(2, {}, on.entries,
                                              MapDiffs::EnableForm::KindEqualsName, true, texbin));
         return {{system, true},
                 {Module1::updmapChain(
                     {setOptionCommand(OptionsTarget::Personal, 0, texbin, {0}, values)},
                     Platform::StepJoin::OnlyAfterOk)}};
     }},
    {"removing a font family",
     [](const QString& folder, const QString& item) -> QList<BuiltChain> {
         QFile::remove(item);
         writeFile(item + "/f.tfm");
         writeFile(item + ".map");
         QDir().mkpath(item + ".d");
         FontRemoval::StepsInput input;
         input.system = true;
         input.method = 2;
         input.texbin = Platform::texbin();
         input.mapName = QFileInfo(item).fileName() + ".map";
         input.disableInSystem = true;
         input.regenerate = true;
         input.paths = {item};
         input.mapPath = item + ".map";
         input.tree = folder;
         input.emptiedFolders = {item + ".d"};
         FontRemoval::StepsInput personal = input;
         personal.system = personal.disableInSystem = false;
         personal.disableForUser = personal.regenerate = personal.refreshUserMaps = true;
         personal.method = 0;
         personal.paths = {item + ".gone"};
         personal.mapPath.clear();
         personal.emptiedFolders.clear();
         personal.regenerateAfterRemoval = true;
         QList<BuiltChain> chains;
         for (const FontRemoval::StepsInput& each : {input, personal}) {
             for (const auto& [chain, privileged] :
                  FontRemoval::removalChains(FontRemoval::removalSteps(each)))
                 chains << BuiltChain{chain, privileged};
         }
         return chains;
     }},
    {"the otfinst scripts",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         // A script that works, one that fails with a message, and a script
         // folder that is missing: "cd X && a || { cat E; false; }" tells
         // the error and ends with 1.
         QFile::remove(item);
         writeFile(item + "/otfinst0", "#!/bin/sh\nprintf '%s\\n' \"$1\" > made\n");
         writeFile(item + "/otfinst1", "#!/bin/sh\necho \"no font in $1\" >&2\nexit 3\n");
         for (const char* script : {"/otfinst0", "/otfinst1"})
             QFile::setPermissions(item + script, QFile::ReadOwner | QFile::ExeOwner);
         return {{Platform::Chain::cut(Otfinst::scriptCommand(item, 0, item))},
                 {Platform::Chain::cut(Otfinst::scriptCommand(item, 1, item)), false, 1, false,
                  "no font in "},
                 {Platform::Chain::cut(Otfinst::scriptCommand(item + ".none", 0, item)), false, 1,
                  false, "can't cd to "}};
     }},
    {"the fontinst TeX run",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         QFile::remove(item);
         writeFile(item + "/abc-drv.tex", "\\bye\n");
         return {{Platform::Chain::cut(FontinstDrivers::texRunCommand(item, "abc-drv.tex"))},
                 {Platform::Chain::cut(FontinstDrivers::texRunCommand(item + ".none", "x.tex")),
                  false, 2}};
     }},
    {"removing otfinst leftovers",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         // As the otfinst window hands them over: the removal, then the
         // ls-R of each tree it changed.
         writeFile(item + "LCDFj.pfb");
         QDir().mkpath(item + ".tree");
         Platform::Chain removal{{Otfinst::privilegedRemoveCommand({item, item + "LCDFj.pfb"}),
                                  Platform::StopRule::Commits}};
         removal.andThen({Tds::mktexlsrCommand(item + ".tree")});
         return {{removal, true}};
     }},
    {"the maintenance and personal tree commands",
     [](const QString& folder, const QString& item) -> QList<BuiltChain> {
         QFile::remove(item);
         writeFile(item + "/var/fonts/a.tfm");
         writeFile(item + "/var/fonts/map/dvips/updmap/psfonts.map");
         writeFile(item + "/tree/texmf-var/a.map");
         writeFile(item + "/ls-R");
         writeFile(item + ".del");
         QFile::setPermissions(item + "/tree", QFile::ReadOwner | QFile::ExeOwner);
         return {{Platform::Chain::toEnd(deleteFilesCommand(item + "/var"))},
                 {Platform::Chain::cut(openTreeCommand(item + "/tree"))},
                 {Platform::Chain::cut(reclaimTreeCommand(userName(), item + "/tree")), true},
                 {Platform::Chain::toEnd(deleteHiddenFolderCommand(
                     item + "/tree", item + "/tree/texmf-var", item + "/tree/texmf-config"))},
                 {Platform::Chain::cut(makeFoldersCommand({item + "/made", folder + "/other"}))},
                 {Platform::Chain::cut(PathLine::privilegedDeleteCommand(item + ".del")), true},
                 {Platform::Chain::cut(TdsCheck::deleteLsrCommand(item, "ls-R")), true},
                 {Platform::Chain::cut(texVersionCommand())}};
     }},
    {"the texts that only the shell reads",
     [](const QString&, const QString& item) -> QList<BuiltChain> {
         // What a builder could write: "||" with an exit, the status of the
         // step before, a comment, a cd that fails, a function of an earlier
         // step, a here document and back quotes.
         const QString q = shq(item);
         Platform::Chain chain;
         for (const QString& text :
              {"/bin/rm -f " + q + " || exit 3; touch " + q + ".after",
               "printf '%s' \"$?\" > " + q + ".status", "false || exit 3; touch " + q + ".never",
               "printf '%s' \"$?\" >> " + q + ".status",
               "f() { touch " + q + ".f; }; f;#c && touch comment",
               "cd " + q + ".none 2>&1; pwd > " + q + ".pwd", QString("f"),
               "cat > " + q + ".here <<'EOF'\n" + item + "\nEOF",
               "printf '%s' `printf '%s' x` > " + q + ".quoted"})
             chain << Platform::Step{text};
         return {{chain}};
     }},
};

// The stand-ins of a run: TeX programs that write down their arguments, a
// run a line, and the programs the chains call by name (those that find
// runs), which write them down and run the real one.
class ChainTools {
public:
    explicit ChainTools(const QString& folder) : m_folder(folder)
    {
        for (const char* program : {"tex", "mktexlsr", "updmap-sys", "updmap-user", "kpsewhich"})
            standIn("/tex/" + QString(program), {});
        for (const char* program : {"mkdir", "mv", "cat", "rm", "cp", "pwd", "touch"})
            standIn("/path/" + QString(program), QStandardPaths::findExecutable(program));
    }
    QString texbin() const { return m_folder + "/tex"; }
    QString log() const { return m_folder + "/log"; }
    QStringList environment() const
    {
        return {"PATH=" + m_folder + "/path:" + qEnvironmentVariable("PATH")};
    }

private:
    void standIn(const QString& name, const QString& real)
    {
        const QString path = m_folder + name;
        QByteArray text = "#!/bin/sh\n{ printf '%s' \"${0##*/}\"; for a; do printf ' [%s]' \"$a\"; "
                          "done; echo; } >> " +
                          shq(log()).toUtf8() + "\n";
        if (!real.isEmpty())
            text += "exec " + shq(real).toUtf8() + " \"$@\"\n";
        writeFile(path, text);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    QString m_folder;
};

// How one chain ended.
struct ChainEnd {
    int status = 0;
    QString messages;
    bool operator==(const ChainEnd&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ChainEnd& end)
{
    return out << end.status << " \"" << end.messages.toStdString() << "\"";
}

// Runs chain in folder through its chain script (the program's way) or as
// its shellText() with sh -c. The shell names itself and the line before
// its own messages, which differ between the two: they are left out. What
// the chain script adds to the plain text, the take-backs of a chain that
// failed before it put files into their place, then runs after the plain
// text.
ChainEnd runChain(const BuiltChain& built, const QString& folder, const ChainTools& tools,
                  bool asScript)
{
    const Platform::Chain chain =
        built.privileged
            ? Platform::privilegedChain(Platform::withoutSudo(built.chain), Platform::homeFolder())
            : built.chain;
    const QString script = QFileInfo(tools.log()).path() + "/chain";
    const QString status = script + ".status";
    QFile::remove(status);
    writeFile(script, Platform::chainScript(
                          chain, {script + ".step", script + ".stop", status, script + ".pid"})
                          .toUtf8());
    const Platform::ProcessResult run = Platform::runProgram(
        "/bin/sh", asScript ? QStringList{script} : QStringList{"-c", chain.shellText()}, folder,
        Platform::kNoTimeout, Platform::ErrorChannel::Merged, tools.environment());
    if (!asScript && built.takesBack) {
        QStringList takeBacks;
        for (const Platform::Step& step : chain.steps()) {
            if (!step.takeBack.isEmpty())
                takeBacks.prepend(step.takeBack);
        }
        if (!takeBacks.isEmpty())
            Platform::runProgram("/bin/sh", {"-c", takeBacks.join('\n')}, folder,
                                 Platform::kNoTimeout, Platform::ErrorChannel::Merged,
                                 tools.environment());
    }
    if (asScript) {
        QFile told(status);
        EXPECT_TRUE(told.open(QIODevice::ReadOnly));
        EXPECT_EQ(told.readAll().trimmed().toInt(), run.exitCode) << "the status it told";
    }
    const QRegularExpression shellPrefix("^(?:/bin/sh|" + QRegularExpression::escape(script) +
                                             "): \\d+: (?:eval: )?",
                                         QRegularExpression::MultilineOption);
    return {run.exitCode, QString::fromUtf8(run.output).replace(shellPrefix, "sh: ")};
}

// Every entry below folder (links not followed) with its type, mode and
// contents; of an archive, whose members keep their times, only the size.
QStringList contentSnapshot(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        QString entry = info.filePath() + " " + QString::number(info.permissions(), 8);
        if (info.isSymLink()) {
            entry += " -> " + info.symLinkTarget();
        } else if (info.isDir()) {
            entry += " /";
        } else if (info.suffix() == "zip") {
            entry += " " + QString::number(info.size());
        } else {
            QFile file(info.filePath());
            entry += " " + (file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                           : QString("<unreadable>"));
        }
        entries << entry;
    }
    entries.sort();
    return entries;
}

// What one way of running the chains of a builder did.
struct ChainsRun {
    QList<Platform::Chain> chains;
    QList<ChainEnd> ends;
    QStringList files;
    QString programs; // what the stand-ins wrote down
};

// Removes everything in folder, keeping the folder itself.
void emptyFolder(const QString& folder)
{
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

// One test per builder and name, so that ctest runs them side by side.
class ChainsAsShellText : public ::testing::TestWithParam<std::tuple<std::size_t, qsizetype>> {};

} // namespace

TEST_P(ChainsAsShellText, RunAsTheChainScriptAndAsPlainShellAlike)
{
    const ChainBuilder& builder = kChainBuilders[std::get<0>(GetParam())];
    const QString name = chainNames().at(std::get<1>(GetParam()));
    TexSandbox sandbox(false);
    ScriptedUi ui;
    const QString before = QDir::currentPath();
    QDir::setCurrent(sandbox.root());
    const QByteArray texbinBefore = qgetenv("KERNWICK_TEXBIN");
    {
        SCOPED_TRACE(std::string(builder.what) + " with " + name.toStdString());
        const QString box = sandbox.root() + "/work";
        const QString folder = box + "/tree";
        const ChainTools tools(box + "/tools");
        const QStringList outside = snapshot(sandbox.root(), box);
        ChainsRun runs[2];
        for (const bool asScript : {true, false}) {
            ChainsRun& run = runs[asScript ? 0 : 1];
            // Emptied, not made anew: the chains of both runs name the same
            // folder, whose handle root's steps check.
            emptyFolder(folder);
            QFile::remove(tools.log());
            writeFile(folder + "/keep");
            writeFile(folder + "/" + name);
            // The chains name the stand-ins in place of the TeX programs.
            qputenv("KERNWICK_TEXBIN", tools.texbin().toLocal8Bit());
            const QList<BuiltChain> chains = builder.build(folder, folder + "/" + name);
            qputenv("KERNWICK_TEXBIN", texbinBefore);
            for (const BuiltChain& chain : chains) {
                ASSERT_FALSE(chain.chain.isEmpty());
                run.chains << chain.chain;
                run.ends << runChain(chain, folder, tools, asScript);
                if (asScript) {
                    EXPECT_EQ(run.ends.last().status, chain.status)
                        << chain.chain.shellText().toStdString() << "\n"
                        << run.ends.last().messages.toStdString();
                    EXPECT_TRUE(run.ends.last().messages.contains(chain.says))
                        << run.ends.last().messages.toStdString();
                }
            }
            run.files = contentSnapshot(folder);
            QFile log(tools.log());
            run.programs = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : "";
        }
        ASSERT_EQ(runs[0].chains, runs[1].chains);
        EXPECT_EQ(runs[0].ends, runs[1].ends);
        EXPECT_EQ(runs[0].programs.toStdString(), runs[1].programs.toStdString());
        EXPECT_EQ(runs[0].files.join('\n').toStdString(), runs[1].files.join('\n').toStdString());
        EXPECT_EQ(snapshot(sandbox.root(), box), outside);
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    }
    if (texbinBefore.isNull())
        qunsetenv("KERNWICK_TEXBIN");
    QDir::setCurrent(before);
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/PWNED"));
    EXPECT_FALSE(QFileInfo::exists(sandbox.home() + "/PWNED"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryChain, ChainsAsShellText,
    ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kChainBuilders)),
                       ::testing::Range<qsizetype>(0, chainNames().size())),
    [](const ::testing::TestParamInfo<std::tuple<std::size_t, qsizetype>>& info) {
        return testName(kChainBuilders[std::get<0>(info.param)].what) + "_" +
               std::to_string(std::get<1>(info.param));
    });
