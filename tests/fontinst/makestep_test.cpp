// "Process" and "Make" of the fontinst window with real fontinst on families
// whose files differ from the usual in one way each: AFM files that write
// their FontName otherwise, or hold text that TeX alone reads as one, fonts
// whose /FontName stands late, fonts dropped as PFA only. What Make stages
// is what Install puts into a tree.
#include "installers/fontinst/fontinstwindow.h"

#include "core/joblog.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/windowlist.h"
#include "tests/fontinst/fontinsttest.h"
#include "tests/kit/recorders.h"
#include "tests/kit/smallurwfont.h"
#include "tests/tds/filesbelow.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>

namespace {

class MakeStepTest : public FontinstTest {
protected:
    void TearDown() override
    {
        for (QWidget* window : Platform::openWindows())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::endjoblog();
        FontinstTest::TearDown();
    }

    // The dropped folder processed and made; the staged tree, "" when a step failed.
    QString made(const QString& folder)
    {
        class FontInstWindow* window = FontInstWindow();
        window->show();
        window->Listbox1_DropObject({folder});
        if (!window->process())
            return {};
        window->TextField1[0]->setText("urw");
        window->TextField1[1]->setText("Fam");
        return window->Make() ? window->workFolder.shownPath() + "/TDS" : QString();
    }

    // The installed AFM file of the URW face (fontinst needs its glyphs) with
    // its FontName line replaced by lines.
    static QByteArray urwAfm(const QString& urw, const QByteArray& lines)
    {
        QFile file(TexSandbox::kpsewhich({urw + ".afm"}));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << urw.toStdString();
        QByteArray text = file.readAll();
        const qsizetype start = text.indexOf("\nFontName ") + 1;
        EXPECT_GT(start, 0) << urw.toStdString();
        return text.replace(start, text.indexOf('\n', start) + 1 - start, lines);
    }

    RecordingPrivileged privileged{true}; // runs fontinst's TeX runs in the sandbox
};

// Each face's AFM writes its FontName in a way fontinst reads as the check
// does, and each passes: the staged map names every face by the name its
// font holds, in every line that loads it.
TEST_F(MakeStepTest, EachFaceIsMappedByTheNameItsFontHolds)
{
    QByteArray comments;
    for (int i = 0; i < 60; ++i)
        comments += "Comment line " + QByteArray::number(i) + '\n';
    const struct {
        const char* face;
        const char* urw;
        QByteArray afm;
        int encodingLines; // put before the font's /FontName
        QString name;
    } faces[] = {
        // The same FontName twice, against a font whose /FontName stands late.
        {"zplr8a", "uplr8a",
         urwAfm("uplr8a", "FontName URWPalladioL-Roma\nFontName URWPalladioL-Roma\n"), 80,
         "URWPalladioL-Roma"},
        {"zplri8a", "uplri8a", urwAfm("uplri8a", comments + "FontName URWPalladioL-Ital\n"), 0,
         "URWPalladioL-Ital"},
        {"zplb8a", "uplb8a", urwAfm("uplb8a", "  FontName URWPalladioL-Bold\n"), 0,
         "URWPalladioL-Bold"},
        // fontinst reads no line after EndFontMetrics.
        {"zplbi8a", "uplbi8a",
         urwAfm("uplbi8a", "FontName\tURWPalladioL-BoldItal\n") + "FontName URWPalladioL-Roma\n", 0,
         "URWPalladioL-BoldItal"},
    };
    QMap<QString, QString> expected;
    for (const auto& f : faces) {
        writeFile(dropPath(QString("names/") + f.face + ".afm"), f.afm);
        writeFile(dropPath(QString("names/") + f.face + ".pfb"),
                  smallUrwPfb(f.urw, f.encodingLines));
        expected.insert(f.face, f.name);
    }

    const QString tree = made(dropPath("names"));
    ASSERT_FALSE(tree.isEmpty()) << ui.texts.join('|').toStdString()
                                 << FontInstWindow()->TextField2->text().toStdString();
    QFile map(tree + "/fonts/map/dvips/urw/Fam/Fam.map");
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    // Each line: the TFM, the PostScript name, then among others "<face.pfb".
    const QRegularExpression fontFile("<(zpl\\w+)\\.pfb");
    QMap<QString, QStringList> named; // face: the names its lines give it
    for (const QString& line : QString::fromLatin1(map.readAll()).split('\n')) {
        const QRegularExpressionMatch face = fontFile.match(line);
        if (!line.startsWith('%') && face.hasMatch())
            named[face.captured(1)] << line.section(' ', 1, 1);
    }
    ASSERT_EQ(named.keys(), expected.keys());
    for (auto face = named.cbegin(); face != named.cend(); ++face) {
        SCOPED_TRACE(face.key().toStdString());
        for (const QString& name : face.value())
            EXPECT_EQ(name, expected.value(face.key()));
    }
}

// TeX, which fontinst runs in, reads "^^46" as "F" and takes a key out of its
// braces: a line that Process's check reads as another key gives fontinst a
// second FontName. Make compares each map line with the name the check read
// and stops before anything is staged.
TEST_F(MakeStepTest, AFontNameThatOnlyTeXReadsStopsMake)
{
    for (const QByteArray& line : {QByteArray("^^46ontName"), QByteArray("{FontName}")}) {
        SCOPED_TRACE(line.toStdString());
        const QString folder = dropPath("tex/" + QString::number(qHash(line)));
        writeFile(folder + "/zplr8a.afm",
                  urwAfm("uplr8a", "FontName URWPalladioL-Roma\n" + line + " URWPalladioL-Bold\n"));
        writeFile(folder + "/zplr8a.pfb", smallUrwPfb("uplr8a"));
        ui.texts.clear();

        EXPECT_EQ(made(folder), "");
        EXPECT_EQ(ui.texts, QStringList({"fontinst names the font of zplr8a.afm "
                                         "\"URWPalladioL-Bold\" in its map, but the FontName of "
                                         "zplr8a.afm is \"URWPalladioL-Roma\": TeX read more of "
                                         "the file as a FontName line. The font is not "
                                         "installed."}));
        class FontInstWindow* window = FontInstWindow();
        EXPECT_FALSE(window->PushButton2->isEnabled());
        EXPECT_FALSE(QFileInfo::exists(window->workFolder.shownPath() + "/TDS"));
    }
}

// Make turns PFA fonts into PFB fonts before it builds the tree, so that the
// tree has a folder for them: a family dropped as PFA only is made whole.
TEST_F(MakeStepTest, AFamilyOfPfaFontsOnlyIsMadeWithItsPfbFonts)
{
    for (const char* urw : {"uplr8a", "uplb8a"}) {
        const QString face = "zpl" + QString(urw).mid(3);
        copyInstalled(QString(urw) + ".afm", "pfa/" + face + ".afm");
        const Platform::ProcessResult ascii = Platform::runProgram(
            "t1ascii", {TexSandbox::kpsewhich({QString(urw) + ".pfb"}), face + ".pfa"},
            dropPath("pfa"));
        ASSERT_EQ(ascii.exitCode, 0) << ascii.output.constData();
    }

    const QString tree = made(dropPath("pfa"));
    ASSERT_FALSE(tree.isEmpty()) << ui.texts.join('|').toStdString();
    EXPECT_EQ(filesBelow(tree + "/fonts/type1"),
              QStringList({"urw/Fam/zplb8a.pfb", "urw/Fam/zplr8a.pfb"}));
    // Each a PFB: segments, not the PFA's text.
    for (const QString& font : filesBelow(tree + "/fonts/type1")) {
        QFile file(tree + "/fonts/type1/" + font);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(2) == QByteArray("\x80\x01", 2)) << font.toStdString();
    }
}

} // namespace
