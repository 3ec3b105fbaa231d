// The math alphabet window: its first activation, the master folder's drop,
// loading and remembering, the base font and the kind.
#include "app/app.h"
#include "app/startup.h"
#include "core/prefkeys.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "tests/alphabets/alphabetfixture.h"
#include "tests/app/appreset.h"
#include "tests/kit/treemodes.h"
#include "tests/kit/umask.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Drives the math alphabet window through its own widgets and handlers, with a TeX tree and
// preferences that belong to the test and a scripted user who answers the questions. Most cases
// open the window, drop a master folder prepared on disk, then compare fields, flags and messages.
// Files and preferences must be in place before the step that reads them, and an answer must be
// set before the call that asks, because the question is met inside that call. ui.texts gathers
// messages over a whole test, so it is cleared wherever a later step is checked by itself.
class MathAlphabetWinTest : public AlphabetTest {
protected:
    // The window, opened with the support files in the personal tree.
    QPointer<class MathAlphabetWin> open()
    {
        // This has to come before the window is made, because the first activation looks for the
        // test sheet and copies it into tex/latex when no tree holds it.
        EXPECT_TRUE(MathTimeStandIn::installSupportTree(texmf));
        QPointer<class MathAlphabetWin> window = MathAlphabetWin();
        EXPECT_TRUE(window);
        return window;
    }

    // Sorted, so that a comparison doesn't depend on the order in which the window created its
    // buttons.
    static QStringList enabledButtons(const class MathAlphabetWin* window)
    {
        QStringList names;
        for (const QPushButton* button : window->findChildren<QPushButton*>()) {
            if (button->isEnabled())
                names << button->text();
        }
        names.sort();
        return names;
    }

    // Gives the index of the first checked button. With none checked the result is -1, which
    // differs from every valid index, so a group without a choice can't pass for one on its first
    // button.
    static int checked(const auto& buttons)
    {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked())
                return int(i);
        }
        return -1;
    }

    // Each row differs in its first and last number, so a test can tell which row reached which
    // letter. Row 51 is "351 20 640 0" and row 5 is "305 20 640 2"; the loading test finds these
    // again as gw[51] = 351 and ic[5] = 2.
    static QByteArray metricsLines(int count)
    {
        QByteArray text;
        for (int row = 0; row < count; ++row)
            text += QByteArray::number(300 + row) + " 20 640 " + QByteArray::number(row % 3) + "\n";
        return text;
    }

    // Closing leaves the deletion to a posted event. Sending that event here deletes the window at
    // once, which sets the QPointer to null and lets the next MathAlphabetWin() build a new window
    // instead of handing back the old one.
    static void close(QPointer<class MathAlphabetWin>& window)
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(MathAlphabetWinTest, AFreshWindowShowsTheCapitalsAndTheDefaults)
{
    QPointer<class MathAlphabetWin> window = open();
    ASSERT_TRUE(window);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_EQ(window->windowTitle(), "Add Math Alphabet");
    EXPECT_EQ(MathAlphabetWin(), window.data()) << "one window at a time";
    EXPECT_TRUE(window->activated);

    // Without a master folder the list has the capitals alone; a loaded job extends it to 52 rows.
    ASSERT_EQ(window->Listbox1->rowCount(), 26);
    EXPECT_EQ(window->Listbox1->cell(0, 0), "A");
    EXPECT_EQ(window->Listbox1->cell(25, 0), "Z");
    EXPECT_EQ(checked(window->RadioButton1), 0);
    EXPECT_EQ(window->RadioButton1[0]->text(), "Calligraphic for \\mathcal");
    EXPECT_EQ(checked(window->RadioButton2), 0);
    EXPECT_EQ(window->RadioButton2[0]->text(), "Min VR");
    EXPECT_EQ(window->TextField4->text(), "50");
    EXPECT_EQ(enabledButtons(window), QStringList{"Clear all adjustments"});
    EXPECT_FALSE(window->ready);

    // Before a master folder is loaded the base-font field leaves "OK" alone,
    // and a second activation runs none of the set-up.
    window->TextField1->setText("cmr10");
    EXPECT_FALSE(window->PushButton4->isEnabled());
    // The value 30 is a marker. If the second activation ran the set-up again, the field would be
    // back at its default of 50.
    window->TextField4->setText("30");
    window->Event_Activate();
    EXPECT_EQ(window->TextField4->text(), "30");
    // The support tree holds the test sheet: no copy in tex/latex.
    EXPECT_FALSE(QFileInfo::exists(texmf + "/tex/latex/mt2testfileMA.tex"));
}

TEST_F(MathAlphabetWinTest, TheTestSheetIsCopiedOnlyWhenNoTreeHoldsIt)
{
    // What goes into the tree is readable by all, whatever the umask.
    const Umask umask(077);
    // Called directly and not through open(), which would install the support tree and with it a
    // test sheet, leaving nothing to copy.
    QPointer<class MathAlphabetWin> window = MathAlphabetWin();
    ASSERT_TRUE(window);
    // Under umask 077 new files and folders lose their group and other permissions unless these
    // are set explicitly, so an empty list means the copy and the folders made for it had their
    // modes set.
    EXPECT_EQ(entriesWithoutTreeModes(texmf + "/tex"), QStringList());
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    QFile copy(texmf + "/tex/latex/mt2testfileMA.tex");
    QFile original(Platform::appFolder() + "/mt2testfileMA.tex");
    // Both files must open before they are compared: readAll() on a file that isn't open returns
    // nothing, and two empty results would count as equal.
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    // A copy on disk isn't enough; TeX has to find it by its name alone, and find this one.
    EXPECT_EQ(TexSandbox::kpsewhich({"mt2testfileMA.tex"}), copy.fileName());
}

TEST_F(MathAlphabetWinTest, WithoutTheImageFolderTheWindowClosesAtOnce)
{
    QTemporaryDir appFolder;
    // The variable belongs to the whole process, so the old value is kept and put back straight
    // after the call, before any check.
    const QByteArray saved = qgetenv("KERNWICK_APPDIR");
    qputenv("KERNWICK_APPDIR", appFolder.path().toLocal8Bit());
    // With a remembered folder in place, a set-up that ran on past the failed image check would
    // have a job to load. The single expected message and the absent test sheet show that it
    // stopped.
    BPrefs::setValue(PrefKey::masterMA.name, folder("job"));
    EXPECT_EQ(MathAlphabetWin(), nullptr);
    qputenv("KERNWICK_APPDIR", saved);
    EXPECT_EQ(ui.texts, QStringList{"Unable to locate folder 'img' in same folder as " +
                                    appFolder.path() + "."});
    EXPECT_TRUE(Platform::openWindows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(texmf + "/tex/latex/mt2testfileMA.tex")) << "set-up ended";
}

TEST_F(MathAlphabetWinTest, AnEmptyMasterFolderGivesAnEmptyJobOfFiftyTwoLetters)
{
    QPointer<class MathAlphabetWin> window = open();
    ASSERT_TRUE(window);
    const QString master = folder("job");
    window->Listbox2_DropObject({master});
    EXPECT_TRUE(ui.texts.isEmpty()) << "no question for the first folder";
    // Capitals fill rows 0 to 25 and small letters rows 26 to 51, so a small letter sits 26 rows
    // below its capital.
    ASSERT_EQ(window->Listbox1->rowCount(), 52);
    EXPECT_EQ(window->Listbox1->cell(26, 0), "a");
    EXPECT_EQ(window->Listbox1->cell(51, 0), "z");
    for (int row : {0, 51}) {
        for (int column = 1; column <= 4; ++column)
            EXPECT_EQ(window->Listbox1->cell(row, column), "");
    }
    EXPECT_EQ(window->Listbox2->rowCount(), 1);
    EXPECT_EQ(window->Listbox2->cell(0, 0), master);
    EXPECT_EQ(checked(window->RadioButton1), 0);
    EXPECT_EQ(checked(window->RadioButton2), 0);
    EXPECT_EQ(window->TextField4->text(), "50");
    EXPECT_TRUE(window->TextField4->isEnabled() && window->GroupBox2->isEnabled());
    EXPECT_TRUE(window->TextField1->text().isEmpty() && window->TextField2->text().isEmpty());
    // An empty folder holds neither a metrics file nor pictures, so both remain to be made, yet
    // the job counts as ready.
    EXPECT_TRUE(window->needMetrics && window->needglyphs);
    EXPECT_TRUE(window->ready);
    EXPECT_EQ(window->masterfolder, master);
    EXPECT_EQ(window->master.settings, master + "/settings");
    EXPECT_EQ(window->master.glyphs, master + "/imgs");
}

TEST_F(MathAlphabetWinTest, ASecondDropAsksAndRefusedDropsLeaveNoMasterFolder)
{
    QPointer<class MathAlphabetWin> window = open();
    ASSERT_TRUE(window);
    const QString first = folder("first");
    window->Listbox2_DropObject({first});
    window->TextField2->setText("mine");
    // This cell and the typed name are markers for the first job: they must outlast the empty drop
    // and the refused question.
    window->Listbox1->setCell(3, 2, "7");
    // A folder is already loaded here, so silence also shows that an empty drop is turned away
    // before the question about replacing it is asked.
    window->Listbox2_DropObject({});
    EXPECT_TRUE(ui.texts.isEmpty()) << "a drag without files does nothing";

    ui.answerNo();
    window->Listbox2_DropObject({folder("second")});
    EXPECT_EQ(ui.texts, QStringList{"Replace with new master folder?"});
    EXPECT_EQ(window->masterfolder, first) << "No changes nothing";
    EXPECT_EQ(window->TextField2->text(), "mine");
    EXPECT_EQ(window->Listbox1->cell(3, 2), "7");
    EXPECT_TRUE(window->ready);

    const QString file = sandbox.root() + "/jobs/afile";
    ASSERT_TRUE(writeFile(file));
    const struct {
        QStringList items;
        const char* message;
    } refused[] = {
        {{folder("second"), folder("third")},
         "You may drop only a single folder. Please start over."},
        {{file}, "You may drop only a single folder, not a file. Please start over."},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        // The first round starts with a folder loaded, so the drop below asks. A refused drop
        // leaves none, so the second round's drop asks nothing and needs no answer.
        if (!window->masterfolder.isEmpty())
            ui.answerYes();
        window->Listbox2_DropObject({first});
        window->TextField2->setText("mine");
        // In the first round the drop above has recorded a question of its own, which must not
        // count towards the refused drop.
        ui.texts.clear();
        ui.answerYes();
        window->Listbox2_DropObject(r.items);
        // The order matters: the question comes first and the dropped items are judged after it.
        // Having said Yes, the user loses the old job even when the new items are refused.
        EXPECT_EQ(ui.texts, QStringList({"Replace with new master folder?", r.message}));
        EXPECT_TRUE(window->masterfolder.isEmpty());
        EXPECT_EQ(window->Listbox2->rowCount(), 0);
        EXPECT_TRUE(window->TextField2->text().isEmpty()) << "cleared";
        EXPECT_FALSE(window->ready);
        ui.texts.clear();
    }
}

TEST_F(MathAlphabetWinTest, ASettingsFolderIsRefusedAndNotRemembered)
{
    BPrefs::setValue(PrefKey::masterMA.name, "/earlier/job");
    QPointer<class MathAlphabetWin> window = open();
    ASSERT_TRUE(window);
    const QString master = folder("job");
    ASSERT_TRUE(QDir().mkpath(master + "/settings"));
    // A valid adjustments file makes the refusal visible. Had loading gone ahead, cell (0, 1)
    // would show 5 instead of staying empty.
    ASSERT_TRUE(writeFile(master + "/adjustments", "A:5:5:5:5\n"));
    window->Listbox2_DropObject({master});
    EXPECT_EQ(ui.texts, QStringList{"A folder named 'settings' interferes with saving the "
                                    "settings file. Please delete it and start over"});
    EXPECT_TRUE(window->masterfolder.isEmpty());
    EXPECT_FALSE(window->ready);
    EXPECT_EQ(window->Listbox1->cell(0, 1), "");
    close(window);
    // Closing with no master folder leaves the stored value alone, so a refused drop doesn't cost
    // the user the earlier job.
    EXPECT_EQ(BPrefs::textValue(PrefKey::masterMA.name), "/earlier/job");
}

TEST_F(MathAlphabetWinTest, LoadingRestoresSettingsAdjustmentsMetricsAndPictures)
{
    const QString cmr10 = TexSandbox::kpsewhich({"cmr10.tfm"});
    ASSERT_TRUE(cmr10.endsWith("/public/cm/cmr10.tfm"));
    const QString master = folder("job");
    // The value of newsty holds a second equals sign, and what follows it is dropped, so "ab=c"
    // comes back as "ab". The values for kind, spacing and spacingmethod all differ from the
    // defaults, so a setting that wasn't restored would show.
    ASSERT_TRUE(
        writeFile(master + "/settings", "srctfmname=cmr10\nsrctfmpath=" + cmr10.toUtf8() +
                                            "\nnewtfm=cmcal\nnewsty=ab=c\nkind=1\nspacing=30\n"
                                            "spacingmethod=2\nspacingactive=0\n"));
    // Q is row 16 and q is row 16 + 26 = 42. The first line puts 12 into column 2 of Q; the second
    // line's zeros neither erase it nor appear as text. Of q's line only the 5 shows. The blank
    // line, the line without colons and the one for "1", which is no letter of the list, are
    // passed over without a message.
    ASSERT_TRUE(writeFile(master + "/adjustments",
                          "Q::12::\nQ:0:0:0:0\nq:5:0:0:0\n   \nbad line\n1:1:1:1:1\n"));
    ASSERT_TRUE(writeFile(master + "/metrics", metricsLines(52)));
    // One picture is enough for the job to count as having its glyphs. The short metrics test has
    // the opposite case, with gl2 to gl52 present and gl1 missing.
    ASSERT_TRUE(writeFile(master + "/imgs/gl1.png"));
    QPointer<class MathAlphabetWin> window = open();
    ASSERT_TRUE(window);
    window->Listbox2_DropObject({master});
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();

    EXPECT_EQ(window->TextField1->text(), "cmr10");
    EXPECT_EQ(window->ttfmn, "cmr10");
    EXPECT_EQ(window->ttfm, cmr10);
    EXPECT_FALSE(window->invalidtfm);
    EXPECT_EQ(window->family, "cm");
    // Both names come from the path of the TFM: the folder that holds the file gives the family,
    // and the one above it the vendor.
    EXPECT_EQ(window->vendor, "public");
    EXPECT_EQ(checked(window->RadioButton1), 1);
    EXPECT_EQ(window->TextField2->text(), "cmcal") << "the stored names, not the proposal";
    EXPECT_EQ(window->TextField3->text(), "ab");
    EXPECT_EQ(window->TextField4->text(), "30");
    EXPECT_EQ(checked(window->RadioButton2), 2);
    EXPECT_FALSE(window->TextField4->isEnabled() || window->GroupBox2->isEnabled());
    for (int row = 0; row < 52; ++row) {
        for (int column = 1; column <= 4; ++column) {
            const QString expected = row == 16 && column == 2   ? "12"
                                     : row == 42 && column == 1 ? "5"
                                                                : "";
            EXPECT_EQ(window->Listbox1->cell(row, column), expected) << row << " " << column;
        }
    }
    EXPECT_FALSE(window->needMetrics || window->needglyphs);
    EXPECT_EQ(window->gw[51], 351);
    EXPECT_EQ(window->ic[5], 2);
    EXPECT_EQ(window->dirty, 0) << "the load's cell writes are no edits";
    EXPECT_FALSE(window->PushButton4->isEnabled());

    // "OK" follows the typed name against the found file.
    const struct {
        const char* typed;
        bool enabled;
    } typing[] = {
        {"cmr12", true}, {"CMR10.tfm", false}, {"cmr101", true}, {"", true}, {"cmr10", false}};
    // Case and a .tfm ending make no difference, so "CMR10.tfm" still means the found font and
    // leaves "OK" off. "cmr101" merely begins with the same letters and counts as another font, as
    // does an empty field.
    for (const auto& t : typing) {
        window->TextField1->setText(t.typed);
        EXPECT_EQ(window->PushButton4->isEnabled(), t.enabled) << t.typed;
    }
    // Typing switches the button and nothing more; the font in use changes when "OK" is pressed.
    EXPECT_EQ(window->ttfmn, "cmr10");

    // Edits count once the job is loaded.
    window->Listbox1->setCell(0, 1, "4");
    EXPECT_EQ(window->dirty, 1);
}

TEST_F(MathAlphabetWinTest, AShortMetricsFileStopsTheLoad)
{
    const QString master = folder("job");
    ASSERT_TRUE(writeFile(master + "/settings", "srctfmname=cmr10\nsrctfmpath=\nnewtfm=x\n"
                                                "newsty=x\nkind=2\nspacing=30\n"));
    // The 51 rows are followed by an empty line and one of spaces, 53 lines in all. Blank lines
    // don't count as letters, so the file is still one row short.
    ASSERT_TRUE(writeFile(master + "/metrics", metricsLines(51) + "\n  \n"));
    for (int n = 2; n <= 52; ++n)
        ASSERT_TRUE(writeFile(master + "/imgs/gl" + QByteArray::number(n) + ".png"));
    QPointer<class MathAlphabetWin> window = open();
    ASSERT_TRUE(window);
    window->Listbox2_DropObject({master});
    EXPECT_EQ(ui.texts, QStringList{"Bailing out---this does not contain all metrics. Please "
                                    "select a new base tfm."});
    // The metrics are checked before the settings are applied, so the window keeps its defaults
    // although the settings file itself is complete.
    EXPECT_TRUE(window->TextField1->text().isEmpty()) << "settings not restored";
    EXPECT_EQ(checked(window->RadioButton1), 0);
    EXPECT_FALSE(window->ready);
    EXPECT_TRUE(window->needglyphs) << "gl1.png is missing";
    // The folder stays set after this failure, unlike after a refused drop, and it is the ready
    // flag that tells the job isn't usable.
    EXPECT_EQ(window->masterfolder, master);
}

TEST_F(MathAlphabetWinTest, ASecondJobWithoutSpacingKeepsTheFirstJobsAmount)
{
    const QString first = folder("first");
    ASSERT_TRUE(writeFile(first + "/settings", "srctfmname=cmr10\nsrctfmpath=/gone/x/y/cmr10.tfm\n"
                                               "newtfm=a\nnewsty=b\nkind=3\nspacing=35\n"));
    ASSERT_TRUE(writeFile(first + "/adjustments", "A:1:2:3:4\n"));
    const QString second = folder("second");
    ASSERT_TRUE(writeFile(second + "/settings", "srctfmname=\nsrctfmpath=\nnewtfm=\nnewsty=\n"
                                                "kind=0\nspacing=0\n"));
    QPointer<class MathAlphabetWin> window = open();
    ASSERT_TRUE(window);
    window->Listbox2_DropObject({first});
    EXPECT_TRUE(window->invalidtfm) << "the stored TFM is gone";
    // The family is read from the text of the stored path, /gone/x/y/cmr10.tfm, so it is known
    // even though no such file exists.
    EXPECT_EQ(window->family, "y");
    EXPECT_FALSE(window->TextField4->isEnabled()) << "six lines beside adjustments";
    ui.answerYes();
    window->Listbox2_DropObject({second});
    // A stored spacing of 0 isn't taken over, so the 35 from the first job stays in the field. The
    // names, the kind and the adjustments do follow the second job.
    EXPECT_EQ(window->TextField4->text(), "35");
    EXPECT_TRUE(window->TextField4->isEnabled());
    EXPECT_TRUE(window->TextField2->text().isEmpty() && window->TextField3->text().isEmpty());
    EXPECT_EQ(window->Listbox1->cell(0, 1), "");
    EXPECT_EQ(checked(window->RadioButton1), 0);
}

TEST_F(MathAlphabetWinTest, OkTakesTheBaseFontAndProposesTheNames)
{
    QPointer<class MathAlphabetWin> window = open();
    ASSERT_TRUE(window);
    window->Listbox2_DropObject({folder("job")});

    // A kind chosen before any base font changes no name.
    window->RadioButton1[3]->setChecked(true);
    EXPECT_TRUE(window->TextField2->text().isEmpty());
    window->RadioButton1[1]->setChecked(true);

    window->TextField1->setText("cmr10.TFM");
    EXPECT_TRUE(window->PushButton4->isEnabled());
    // Switching the spacing field off first gives the later check its meaning: it is "OK" that
    // switches the field on again.
    window->spacingenable(0);
    window->PushButton4_Action();
    EXPECT_TRUE(ui.texts.isEmpty()) << "empty names: no question";
    EXPECT_EQ(window->ttfmn, "cmr10");
    EXPECT_EQ(window->ttfm, TexSandbox::kpsewhich({"cmr10.tfm"}));
    EXPECT_EQ(window->ttfmf, window->ttfm);
    EXPECT_EQ(window->family, "cm");
    EXPECT_EQ(window->vendor, "public");
    // A proposed name is the family followed by the ending of the chosen kind. Kind 1 gives "cm" +
    // "mscr"; kind 3 gives "cm" + "mfrak" and, once the family is euler, "eulermfrak".
    EXPECT_EQ(window->TextField2->text(), "cmmscr");
    EXPECT_EQ(window->TextField3->text(), "cmmscr");
    EXPECT_TRUE(window->TextField4->isEnabled());

    // The kind overwrites typed names once a base font is known.
    window->TextField2->setText("typed");
    window->RadioButton1[3]->setChecked(true);
    EXPECT_EQ(window->TextField2->text(), "cmmfrak");
    EXPECT_EQ(window->TextField3->text(), "cmmfrak");

    // With names filled in, another font asks first; No keeps the names and
    // the family, yet takes the font.
    window->TextField3->setText("mine");
    window->spacingenable(0);
    ui.answerNo();
    window->TextField1->setText("eusm10");
    // The font differs from the one in use and both name fields are filled, so the question
    // appears. Answered with No, ttfm moves on to eusm10 while the family stays "cm".
    window->PushButton4_Action();
    EXPECT_EQ(ui.texts, QStringList{"You have changed the source tfm.\nAllow program to change "
                                    "new font and sty names?"});
    EXPECT_TRUE(window->ttfm.endsWith("/euler/eusm10.tfm"));
    EXPECT_EQ(window->TextField3->text(), "mine");
    EXPECT_EQ(window->family, "cm");
    EXPECT_TRUE(window->TextField4->isEnabled());
    ui.texts.clear();
    ui.answerYes();
    // The same font is confirmed again, this time with Yes, so family, vendor and names now catch
    // up with it.
    window->PushButton4_Action();
    EXPECT_EQ(window->family, "euler");
    EXPECT_EQ(window->vendor, "amsfonts");
    EXPECT_EQ(window->TextField3->text(), "eulermfrak");

    // Names kpsewhich cannot find, hostile ones included, keep the family.
    const QString before = QDir::currentPath();
    // Some of the names hold shell syntax. If a shell ran them, touch would create x in the
    // current folder, so that folder is set to the sandbox, where the check after the loop looks
    // for it.
    ASSERT_TRUE(QDir::setCurrent(sandbox.root()));
    for (const char* name : {"nosuchfont", "a;touch x", "$(touch x)", "../x"}) {
        SCOPED_TRACE(name);
        ui.texts.clear();
        window->TextField1->setText(name);
        window->PushButton4_Action();
        EXPECT_EQ(ui.texts, QStringList{"You have entered an invalid tfm name"});
        // An unknown name also forgets the font found before, so the previous path can't be used
        // under the new name.
        EXPECT_TRUE(window->ttfm.isEmpty() && window->ttfmf.isEmpty());
        EXPECT_TRUE(window->invalidtfm);
        EXPECT_EQ(window->family, "euler");
    }
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/x"));
    // The current folder is shared by the whole process, so later tests need the old one back.
    QDir::setCurrent(before);
}

TEST_F(MathAlphabetWinTest, TheMasterFolderIsRememberedOnCloseAndAGoneOneOpensSilently)
{
    const QString master = folder("job");
    QPointer<class MathAlphabetWin> window = open();
    ASSERT_TRUE(window);
    close(window);
    EXPECT_FALSE(BPrefs::HasKey(PrefKey::masterMA.name)) << "none loaded, none stored";

    window = MathAlphabetWin();
    window->Listbox2_DropObject({master});
    close(window);
    // The window must really be gone here, or the next call would return it and nothing would be
    // read from the preferences.
    EXPECT_FALSE(window);
    EXPECT_EQ(BPrefs::textValue(PrefKey::masterMA.name), master);
    BPrefs::resetForTesting(); // a new run reads the saved file

    window = MathAlphabetWin();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->masterfolder, master);
    EXPECT_EQ(window->Listbox2->cell(0, 0), master);
    EXPECT_TRUE(window->ready);
    close(window);

    // Removed after the window has closed, so the preference still names the folder when the next
    // window opens.
    ASSERT_TRUE(QDir(master).removeRecursively());
    window = MathAlphabetWin();
    ASSERT_TRUE(window);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join('\n').toStdString();
    EXPECT_TRUE(window->masterfolder.isEmpty());
    EXPECT_FALSE(window->ready);
    close(window);
    // A folder that can't be found is neither loaded nor forgotten, for example when its disk is
    // absent for one run.
    EXPECT_EQ(BPrefs::textValue(PrefKey::masterMA.name), master) << "kept for a later run";
}

TEST_F(MathAlphabetWinTest, TheMenuCommandOpensTheWindow)
{
    ASSERT_TRUE(MathTimeStandIn::installSupportTree(texmf));
    // The application starts from a clean state, and its menu handlers must be registered before
    // the command is dispatched, since the dispatch has to find one for it.
    resetApplication();
    _NewAppInstance();
    _ApplicationAddMenuHandlers();
    EXPECT_TRUE(App()->dispatch("FileAddmathalphabet"));
    QStringList titles;
    for (QWidget* window : Platform::openWindows())
        titles << window->windowTitle();
    // Looks for the title among all open windows, as the application may have opened others of its
    // own.
    EXPECT_TRUE(titles.contains("Add Math Alphabet")) << titles.join('|').toStdString();
    for (QWidget* window : Platform::openWindows())
        window->close();
    resetApplication();
}

} // namespace
