// The main window as it is created: its settings, every control's text,
// place, state and focus order, and how the controls follow a resize.
#include "mainwindow/window1.h"
#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/stripe.h"
#include "platform/tabpanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <functional>
#include <memory>

namespace {

using namespace Platform::Anchors;

using Getter = std::function<QWidget*(const class Window1&)>;
// Expands to two initialisers, the member's spelling and a function fetching it, so it fills name
// and control of a Design row in that order. An indexed member works as well: CONTROL(Listbox1[0])
// gives "Listbox1[0]" and returns w.Listbox1[0]. The lambda takes the window as a parameter
// because the table outlives the window of a single test. The word class is needed since a
// function Window1() has the same name.
#define CONTROL(member) #member, [](const class Window1& w) -> QWidget* { return w.member; }

// Rows initialise this by position, so a field added or moved here changes the meaning of the rows
// below. The two states come last with defaults; a hidden control must therefore spell out both,
// as in "LT, true, true".
struct Design {
    const char* name;
    Getter control;
    // Zero-based page number, handed to TabPanel1->page(). Rows with -1, the tab panel itself
    // among them, are looked for in the window's content area instead.
    int tab; // -1: below the tab panel
    // Compared with the result of textOf(), so it is empty for a control without text and holds
    // the joined headings for a list that shows its header.
    QString text;
    // Given as x, y, width, height. Controls on a page or in a group box are also measured from
    // the content area, not from their parent.
    QRect frame; // window content coordinates
    // Read by anchored(): two opposite edges stretch the control, a right or bottom edge alone
    // moves it, and with neither of those it stays where it is.
    Qt::Edges anchors;
    bool enabled = true;
    // Means hidden explicitly. A control that is merely on a page not selected keeps false here.
    bool hidden = false;
};

// The comparison is exact, so the space before the blank line and the one at the very end belong
// to the expected text.
const QString kAdminText =
    "Administrator access allows you to store fonts and LaTeX packages in the system texmf tree "
    "TEXMFLOCAL, which is more efficient than TEXMFHOME and less likely to lead to confusion "
    "after updating TeXLive. \n\nItems in the personal TeX trees take precedence over those in "
    "the system trees---another source of confusion. If possible, keep whatever you can in "
    "TEXMFLOCAL. ";
// The bullet, the double space before "concatenating" and the closing "[M0]" are all compared
// literally. The text stands for the window before its set-up has run.
const QString kMapText =
    "• Depending on how you process LaTeX files (latex+dvips, latex+dvipdfm, pdflatex) the master "
    "font map files (psfonts.map, dvipdfm.map, pdftex.map) which map the TeX font name to the font "
    "file name are preassembled using updmap or updmap-sys,  concatenating the enabled font map "
    "files. Versions of pdftex.map etc were found in the following folders in your TeX "
    "trees---TeX reads only [M0].";
// Neighbouring literals join without a separator, so each piece carries its own space at the
// break. The single line feed before "Important:" and the final space count too.
const QString kInstallText =
    "You may add a new font or package by dragging its files to the listbox below, preferably in "
    "the form of a TDS or a zip or tgz file containing the contents of a TDS. If you drag loose "
    "files onto the listbox, make sure they are all related to the same font family, and specify "
    "a supplier name and font family name as well. (A non-font TDS may also be dropped for "
    "installation---omit the supplier and font family in this case.)\nImportant: You should "
    "install fonts only into System (texmf-local), unless you lack administrative access. ";

// Every control of the window as designed; lists show their headings as text.
const std::vector<Design>& designs()
{
    // Built on the first call and then shared by the tests. It can be kept that long because it
    // holds getters, not widget pointers, while the fixture makes a new window for each test. Row
    // order affects only the order in which failures are reported.
    static const std::vector<Design> table = {
        {CONTROL(TabPanel1), -1, "", {13, 7, 727, 550}, LTRB},
        {CONTROL(PushButton1), -1, "Preferences", {328, 569, 96, 20}, RB},
        {CONTROL(PushButton2), -1, "Quit", {638, 569, 80, 20}, RB},
        // "Current Setup": what the account may do and the year are known
        // only after the start-up scan (the set-up fills them).
        {CONTROL(StaticText4), 0, "", {29, 46, 484, 20}, LT},
        {CONTROL(CheckBox1),
         0,
         " I wish to exercise my administrator access rights (recommended)",
         {29, 72, 477, 20},
         LT,
         true,
         true},
        {CONTROL(StaticText5), 0, kAdminText, {29, 104, 695, 86}, LT},
        {CONTROL(StaticText6), 0, "Current TeX setup:", {25, 199, 191, 20}, LT},
        {CONTROL(StaticText9),
         0,
         "• Your current installation is TeX Live ",
         {42, 225, 233, 20},
         LT},
        {CONTROL(StaticText10), 0, "", {277, 225, 46, 20}, LT},
        {CONTROL(StaticText17),
         0,
         "Search order within the TeX forest is:",
         {29, 257, 683, 20},
         LT},
        {CONTROL(Listbox2), 0, "Root folder|AKA", {25, 289, 705, 168}, LTRB},
        {CONTROL(StaticText32),
         0,
         "Double-click to reveal item in file manager. ",
         {25, 466, 699, 20},
         LRB},
        // "Map"
        {CONTROL(StaticText18), 1, kMapText, {27, 50, 699, 70}, LTR},
        {CONTROL(Listbox1[0]), 1, "", {27, 126, 699, 70}, LTR},
        {CONTROL(StaticText8), 1, "(system tree)", {27, 208, 699, 20}, LT},
        {CONTROL(StaticText3),
         1,
         "• Versions of the font configuration files updmap.cfg, updmap-local.cfg were found in "
         "the "
         "following locations:",
         {27, 245, 699, 20},
         LT},
        {CONTROL(StaticText19), 1, "Personal trees", {323, 269, 100, 20}, LT},
        {CONTROL(Listbox1[1]), 1, "", {27, 294, 699, 70}, LTR},
        {CONTROL(StaticText1), 1, "System trees", {329, 369, 86, 20}, LT},
        {CONTROL(Listbox1[2]), 1, "", {27, 391, 699, 70}, LTR},
        {CONTROL(StaticText20), 1, "Untitled", {27, 466, 699, 85}, LTRB},
        // "updmap diffs"
        {CONTROL(StaticText21),
         2,
         "Differences from updmap.cfg in TeXLive distribution:",
         {29, 45, 455, 20},
         LT},
        {CONTROL(GroupBox1), 2, "", {496, 43, 203, 22}, LT},
        {CONTROL(RadioButton1[0]), 2, "System", {502, 45, 80, 20}, LT},
        {CONTROL(RadioButton1[1]), 2, "Personal", {594, 45, 80, 20}, LT},
        {CONTROL(StaticText22), 2, "Deletions from original", {98, 73, 180, 20}, LT},
        {CONTROL(StaticText23), 2, "Additions to original", {462, 73, 174, 20}, LT},
        {CONTROL(TextArea1), 2, "", {24, 96, 348, 424}, LT},
        {CONTROL(TextArea2), 2, "", {384, 96, 348, 424}, LT},
        {CONTROL(PushButton3), 2, "Save", {336, 528, 80, 20}, LT},
        {CONTROL(PushButton5), 2, "Explain", {437, 528, 80, 20}, LT},
        {CONTROL(PushButton12), 2, "Other updmap settings", {541, 528, 172, 20}, LT},
        // "Apply diffs"
        {CONTROL(StaticText29),
         3,
         "For use with a new TeX distribution, or to prepare for one: items on the left will be "
         "disabled in updmap.cfg, and the items on the right will be enabled, bringing your system "
         "as close as possible to its previous state.",
         {27, 39, 698, 44},
         LT},
        {CONTROL(StaticText30), 3, "Disable these:", {141, 86, 103, 20}, LT},
        {CONTROL(StaticText31), 3, "Enable these:", {487, 86, 103, 20}, LT},
        {CONTROL(TextArea3), 3, "", {27, 109, 350, 407}, LT},
        {CONTROL(TextArea4), 3, "", {389, 109, 336, 407}, LT},
        {CONTROL(PushButton9), 3, "Apply", {349, 528, 65, 20}, LT},
        {CONTROL(PushButton10), 3, "Explain", {459, 528, 80, 20}, LT},
        // "Font maps"
        {CONTROL(StaticText13),
         4,
         "Font maps found in texmf-local (system area)",
         {25, 47, 475, 20},
         LT},
        {CONTROL(Listbox4), 4, "", {21, 75, 711, 152}, LTR},
        {CONTROL(StaticText14),
         4,
         "Font maps found in permanent personal tree ",
         {25, 238, 327, 20},
         LT},
        {CONTROL(Listbox5), 4, "", {21, 270, 711, 122}, LTR},
        {CONTROL(StaticText15),
         4,
         "Font maps found in impermanent personal tree---these should be moved to a permanent "
         "location.",
         {25, 404, 672, 20},
         LT},
        {CONTROL(Listbox6), 4, "", {21, 436, 711, 81}, LTRB},
        {CONTROL(PushButton13), 4, "Update", {640, 529, 80, 20}, RB},
        // "Deprecated"
        {CONTROL(StaticText11),
         5,
         "Several years ago, font maps were commonly stored in the dvips branch at the top level "
         "of "
         "a TeX tree. This location is now deprecated. They should be moved into a fonts/map "
         "subfolder.",
         {31, 46, 691, 41},
         LTR},
        {CONTROL(StaticText12), 5, "These should be moved:", {27, 95, 209, 20}, LT},
        {CONTROL(Listbox3), 5, "", {25, 124, 707, 419}, LTRB},
        // "Install"
        {CONTROL(StaticText24), 6, kInstallText, {19, 47, 713, 91}, LTR},
        {CONTROL(Listbox7), 6, "", {21, 144, 711, 156}, LT},
        {CONTROL(TextField2), 6, "", {21, 306, 711, 22}, LT},
        {CONTROL(StaticText25), 6, "Font supplier or foundry", {19, 338, 166, 20}, LT},
        {CONTROL(TextField1[0]), 6, "", {197, 336, 133, 22}, LT},
        {CONTROL(PushButton8), 6, "Make TDS", {560, 336, 80, 20}, LT, false},
        {CONTROL(PushButton7), 6, "Install", {652, 336, 80, 20}, LT, false},
        {CONTROL(StaticText26), 6, "Font family name", {19, 370, 158, 20}, LT},
        {CONTROL(TextField1[1]), 6, "", {197, 368, 133, 22}, LT},
        {CONTROL(GroupBox2), 6, "Install location", {342, 364, 390, 59}, LT},
        {CONTROL(RadioButton2[0]), 6, "System", {353, 394, 69, 20}, LT},
        {CONTROL(RadioButton2[1]), 6, "Personal", {425, 394, 75, 20}, LT},
        {CONTROL(RadioButton2[2]), 6, "Other (for checking)", {505, 394, 149, 20}, LT},
        {CONTROL(RadioButton2[3]), 6, "texlive", {657, 394, 69, 20}, LT},
        {CONTROL(PushButton4), 6, "Explain", {19, 401, 95, 20}, LT},
        {CONTROL(PushButton11), 6, "Test installation", {197, 401, 133, 20}, LT, true, true},
        {CONTROL(Line1), 6, "", {14, 428, 725, 3}, {}},
        {CONTROL(StaticText27),
         6,
         "Before you run the command below, which moves font-related files to another tree, it is "
         "imperative that you run File/ Find All Duplicates and resolve all duplication issues, "
         "otherwise you might accidently overwrite a vital file.",
         {19, 449, 713, 40},
         LTR},
        {CONTROL(PushButton6),
         6,
         "From impermanent to permanent personal tree",
         {200, 508, 353, 20},
         RB},
        {CONTROL(CheckBox2), 6, "Impermanent only", {579, 533, 146, 20}, RB, true, true},
    };
    return table;
}

// Tries one widget family after another and returns the text of the first match. Anything else,
// such as the tab panel or the line, ends at the empty string, so a new kind of control with text
// needs a branch here before its row can check that text.
QString textOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    // The common base class covers push buttons, check boxes and radio buttons in one cast.
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w))
        return group->title();
    if (auto* field = qobject_cast<const QLineEdit*>(w))
        return field->text();
    if (auto* area = qobject_cast<const QPlainTextEdit*>(w))
        return area->toPlainText();
    // A hidden header may still hold labels the user can't see, so such a list counts as having no
    // text.
    if (auto* list = qobject_cast<const ListBox*>(w); list && !list->isHeaderHidden()) {
        QStringList headings;
        for (int i = 0; i < list->columnCount(); ++i)
            headings << list->headerItem()->text(i);
        // The two columns of Listbox2 become "Root folder|AKA", the form used in the table.
        return headings.join('|');
    }
    return {};
}

// The control's rectangle in the coordinates of the window's content area.
QRect frameOf(const class Window1& w, const QWidget* control)
{
    // mapTo() adds up the offsets of the parents in between and needs the content area to be an
    // ancestor of the control. RadioButton1[0], for example, lies at (6, 2) inside GroupBox1 at
    // (496, 43), which gives (502, 45).
    return QRect(control->mapTo(w.central, QPoint(0, 0)), control->size());
}

// Where a designed rectangle goes when the content area grows by (dw, dh).
QRect anchored(QRect r, Qt::Edges edges, int dw, int dh)
{
    // With both side edges the left side stays and the width grows; with the right edge alone the
    // width stays and the control moves. For dw = 249, TabPanel1 widens from 727 to 976, while
    // PushButton1 moves from x = 328 to 577.
    if (edges & Qt::RightEdge) {
        if (edges & Qt::LeftEdge)
            r.setWidth(r.width() + dw);
        else
            r.translate(dw, 0);
    }
    // The same rule vertically, independent of the horizontal one. StaticText32 has left, right
    // and bottom edges: for dw = 249 and dh = 199 it widens from 699 to 948 and moves from y = 466
    // to 665, still 20 high.
    if (edges & Qt::BottomEdge) {
        if (edges & Qt::TopEdge)
            r.setHeight(r.height() + dh);
        else
            r.translate(0, dh);
    }
    // Rectangles anchored left and top, or not at all like Line1, arrive here unchanged.
    return r;
}

// Googletest creates a new fixture object for each test, so changes made to the window in one test
// don't reach the next.
class Window1Layout : public ::testing::Test {
protected:
    // Constructed directly, not through the function Window1(), whose window has already run its
    // open handler. PropertiesAtCreation depends on this when it expects an empty toplevel.
    std::unique_ptr<class Window1> window = std::make_unique<class Window1>();

    // Shows the window without running its first-activation set-up.
    void showQuietly()
    {
        // Must be set before the window is shown. Otherwise the first activation would run the
        // set-up, which selects tab 1 and fills in texts, and the table would no longer describe
        // the window.
        window->activated = true;
        window->show();
        // Delivers the pending show and layout events, so that sizes and visibility are settled
        // when the test reads them.
        QApplication::processEvents();
    }
};

TEST_F(Window1Layout, WindowSettings)
{
    const class Window1& w = *window;
    EXPECT_EQ(w.windowTitle(), "Kernwick");
    EXPECT_EQ(w.minimumSize(), QSize(64, 64));
    EXPECT_EQ(w.maximumSize(), QSize(32000, 32000));
    // This is the area without the menu bar. The frames in the table and the growth computed in
    // the resize test both start from 751 by 601.
    EXPECT_EQ(w.central->size(), QSize(751, 601));
    const Qt::WindowFlags flags = w.windowFlags();
    // The missing close button fits a window that refuses to close until closingForQuit is set.
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);

    // Stops the test on a wrong count, so the loop doesn't add a failure for each tab that is out
    // of step.
    ASSERT_EQ(w.TabPanel1->count(), 7);
    const QStringList tabs = {"Current Setup", "Map",        "updmap diffs", "Apply diffs",
                              "Font maps",     "Deprecated", "Install"};
    // The positions checked here are the page numbers used in Design::tab: 0 is "Current Setup"
    // and 6 is "Install".
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(w.TabPanel1->tabBar()->tabText(i), tabs.at(i));
    EXPECT_EQ(w.TabPanel1->value(), 0);
}

// The window is neither shown nor opened at first, so these are the values left by construction
// alone.
TEST_F(Window1Layout, PropertiesAtCreation)
{
    const class Window1& w = *window;
    EXPECT_FALSE(w.activated);
    EXPECT_EQ(w.mrow, 0);
    EXPECT_EQ(w.TDSResult, 0);
    EXPECT_EQ(w.TextWindowReturn, 0);
    // The five flags share one expectation; a failure tells that one of them is set, but not
    // which.
    EXPECT_FALSE(w.dirty1 || w.dirty2 || w.NotFontTDS || w.updmapcchanged || w.closingForQuit);
    EXPECT_TRUE(w.dropped.isEmpty());
    EXPECT_TRUE(w.pathlist.isEmpty());
    EXPECT_TRUE(w.percfg.isEmpty());
    EXPECT_TRUE(w.syscfg.isEmpty());
    for (const QString& option : w.updmapc)
        EXPECT_TRUE(option.isEmpty());
    EXPECT_TRUE(w.toplevel.isEmpty()); // the open handler fills it

    // Runs the open handler by hand, since construction doesn't.
    window->Event_Open();
    // The order counts, and "mft" is expected twice, which makes 19 entries.
    EXPECT_EQ(w.toplevel, QStringList({"tex", "fonts", "metafont", "metapost", "bibtex", "scripts",
                                       "doc", "source", "web2c", "mft", "dvips", "tex4ht", "texdoc",
                                       "local", "config", "context", "mft", "vtex", "omega"}));
}

// The window stays unshown here. That is enough, because isVisibleTo() asks whether a control
// would appear if the given ancestor were shown.
TEST_F(Window1Layout, EveryControlAsDesigned)
{
    for (const Design& d : designs()) {
        SCOPED_TRACE(d.name);
        QWidget* control = d.control(*window);
        // An assertion, because the lines below dereference the pointer. A null control therefore
        // ends the test and leaves the remaining rows unchecked.
        ASSERT_NE(control, nullptr);
        // For a control on a tab the page itself must be the ancestor; the content area would
        // contain the controls of all pages and prove nothing about the tab.
        QWidget* container = d.tab < 0 ? window->central : window->TabPanel1->page(d.tab);
        EXPECT_TRUE(container->isAncestorOf(control));
        EXPECT_EQ(textOf(control), d.text);
        EXPECT_EQ(frameOf(*window, control), d.frame);
        EXPECT_EQ(control->isEnabled(), d.enabled);
        EXPECT_EQ(control->isHidden(), d.hidden);
        // Unlike isHidden(), this also notices a hidden parent in between, such as the group box
        // around radio buttons. It doesn't depend on which tab is selected.
        EXPECT_EQ(control->isVisibleTo(container), !d.hidden);
        // Only the current tab ("Current Setup") shows its controls.
        EXPECT_EQ(control->isVisibleTo(window.get()), !d.hidden && d.tab <= 0);
    }
}

TEST_F(Window1Layout, ControlSettings)
{
    const class Window1& w = *window;
    // These labels are taken straight from the window, not from the table, so the text is printed
    // to identify the one that failed.
    for (QLabel* label :
         {w.StaticText6, w.StaticText12, w.StaticText13, w.StaticText14, w.StaticText15})
        EXPECT_TRUE(label->font().bold()) << label->text().toStdString();
    EXPECT_FALSE(w.StaticText4->font().bold());
    for (QLabel* label : {w.StaticText5, w.StaticText18, w.StaticText20, w.StaticText29,
                          w.StaticText11, w.StaticText24, w.StaticText27})
        EXPECT_TRUE(label->wordWrap()) << label->text().toStdString();
    // Its long text is meant to stay on one line: the designed frame is only 20 high.
    EXPECT_FALSE(w.StaticText3->wordWrap());
    // Tests the horizontal flag alone; the vertical alignment is left open.
    EXPECT_TRUE(w.StaticText32->alignment() & Qt::AlignHCenter);

    EXPECT_TRUE(w.TextField2->isReadOnly());
    EXPECT_EQ(w.TextField2->palette().color(QPalette::Text), QColor(121, 36, 1));
    EXPECT_FALSE(w.TextField1[0]->isReadOnly());
    // With this setting the Tab key moves on to the next control instead of inserting a tab
    // character, so the keyboard can leave the text areas in the tested focus order.
    for (QPlainTextEdit* area : {w.TextArea1, w.TextArea2, w.TextArea3, w.TextArea4})
        EXPECT_TRUE(area->tabChangesFocus());
    EXPECT_EQ(w.Line1->frameShape(), QFrame::HLine);

    // Column counts; every list of the window is striped.
    EXPECT_EQ(w.Listbox2->columnCount(), 2);
    EXPECT_FALSE(w.Listbox2->isHeaderHidden());
    for (ListBox* list : w.Listbox1) {
        EXPECT_EQ(list->columnCount(), 3);
        EXPECT_TRUE(list->isHeaderHidden());
    }
    for (ListBox* list : {w.Listbox3, w.Listbox4, w.Listbox5, w.Listbox6, w.Listbox7})
        EXPECT_EQ(list->columnCount(), 1);
    // Searches the whole widget tree. Nine is the three of Listbox1 plus Listbox2 to Listbox7, so
    // a list added to the window shows up here and is then checked for stripes as well.
    const QList<ListBox*> lists = window->findChildren<ListBox*>();
    EXPECT_EQ(lists.size(), 9);
    for (ListBox* list : lists)
        EXPECT_NE(dynamic_cast<StripeDelegate*>(list->itemDelegate()), nullptr);

    // Radio buttons start unselected; each group box holds its own.
    for (QRadioButton* radio : w.RadioButton1) {
        EXPECT_FALSE(radio->isChecked());
        // The parent matters for behaviour: Qt makes radio buttons exclude each other among those
        // with the same parent, which the next test relies on.
        EXPECT_EQ(radio->parentWidget(), w.GroupBox1);
    }
    for (QRadioButton* radio : w.RadioButton2) {
        EXPECT_FALSE(radio->isChecked());
        EXPECT_EQ(radio->parentWidget(), w.GroupBox2);
    }
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.CheckBox2->isChecked());
}

TEST_F(Window1Layout, RadioButtonsExcludeOnlyWithinTheirGroup)
{
    // The choice in the other group is made between two choices in this one. The last call must
    // clear RadioButton2[2], its sibling, and leave RadioButton1[1] alone.
    window->RadioButton2[2]->setChecked(true);
    window->RadioButton1[1]->setChecked(true);
    window->RadioButton2[3]->setChecked(true);
    EXPECT_FALSE(window->RadioButton2[2]->isChecked());
    EXPECT_TRUE(window->RadioButton1[1]->isChecked());
}

TEST_F(Window1Layout, HelpTagsOnlyOnPersonalAndTexliveLocations)
{
    // Before the scan has run the permanent tag names TeX Live's usual
    // personal tree; no impermanent tree is known yet.
    EXPECT_EQ(window->RadioButton2[1]->toolTip(), "~/texmf");
    // The set-up fills this tag once the variable tree is known, for instance with
    // "~/.texlive2023".
    EXPECT_EQ(window->RadioButton2[3]->toolTip(), "");
    for (const Design& d : designs()) {
        QWidget* control = d.control(*window);
        if (control != window->RadioButton2[1] && control != window->RadioButton2[3]) {
            EXPECT_TRUE(control->toolTip().isEmpty()) << d.name;
        }
    }
}

TEST_F(Window1Layout, FocusOrderFollowsTheDesign)
{
    const class Window1& w = *window;
    // This is not the order of the table: on "Install", PushButton4 comes directly after Listbox7.
    // Hidden and disabled controls are listed too, because the focus chain holds them whatever
    // their state.
    const QWidgetList expected = {
        w.CheckBox1,       w.Listbox2,                       // Current Setup
        w.Listbox1[0],     w.Listbox1[1],     w.Listbox1[2], // Map
        w.TextArea1,       w.TextArea2,       w.RadioButton1[0], w.RadioButton1[1],
        w.PushButton3,     w.PushButton5,     w.PushButton12,                    // updmap diffs
        w.TextArea3,       w.TextArea4,       w.PushButton9,     w.PushButton10, // Apply diffs
        w.Listbox4,        w.Listbox5,        w.Listbox6,        w.PushButton13, // Font maps
        w.Listbox3,                                                              // Deprecated
        w.Listbox7,        w.PushButton4,     w.TextField1[0],   w.TextField1[1],
        w.RadioButton2[0], w.RadioButton2[1], w.RadioButton2[2], w.RadioButton2[3],
        w.PushButton6,     w.PushButton7,     w.PushButton8,     w.TextField2,
        w.PushButton11,    w.CheckBox2, // Install
        w.PushButton1,     w.PushButton2};
    QWidgetList chain;
    // The chain is circular and includes the window, so the walk ends when it comes back to its
    // start.
    for (QWidget* next = window->nextInFocusChain(); next != window.get();
         next = next->nextInFocusChain()) {
        // Passes over labels, group boxes and the inner widgets of compound controls. An expected
        // control that is absent from the chain still fails the comparison, since the collected
        // list is then shorter.
        if (expected.contains(next))
            chain << next;
    }
    EXPECT_EQ(chain, expected);
    // The tab bar comes before the controls of the pages.
    QWidget* afterPanel = w.TabPanel1->nextInFocusChain();
    EXPECT_EQ(afterPanel, w.TabPanel1->tabBar());
}

// Here the window has to be shown, because isVisible() is true only when all the ancestors are
// visible as well.
TEST_F(Window1Layout, HiddenAndDisabledButtonsWhateverTheTab)
{
    showQuietly();
    for (int tab = 0; tab < 7; ++tab) {
        window->TabPanel1->setValue(tab);
        QApplication::processEvents();
        // Both belong to tab 6, so that pass is the telling one: selecting their page must not
        // reveal controls hidden explicitly.
        EXPECT_FALSE(window->CheckBox2->isVisible()) << tab;
        EXPECT_FALSE(window->PushButton11->isVisible()) << tab;
        EXPECT_EQ(window->PushButton7->isVisible(), tab == 6);
        EXPECT_EQ(window->PushButton8->isVisible(), tab == 6);
    }
    // Checked after the walk through the tabs, so it also shows that selecting a page doesn't
    // enable the two buttons.
    EXPECT_FALSE(window->PushButton7->isEnabled());
    EXPECT_FALSE(window->PushButton8->isEnabled());
}

TEST_F(Window1Layout, ControlsFollowTheirAnchorsOnResize)
{
    showQuietly();
    // anchored() measures growth from this size. With another starting size nearly every frame
    // would fail, so the test stops here instead.
    ASSERT_EQ(window->central->size(), QSize(751, 601)); // the menu bar lies above it
    // resize() sets the size of the whole window, menu bar included. With a menu bar 22 high, for
    // example, the window must become 822 high for a content area of 800.
    const int menuHeight = window->height() - window->central->height();
    window->resize(1000, 800 + menuHeight);
    QApplication::processEvents();
    ASSERT_EQ(window->central->size(), QSize(1000, 800));
    // Growth relative to the designed size: 249 here and 199 for the height.
    const int dw = 1000 - 751;
    const int dh = 800 - 601;
    for (int tab = 0; tab < 7; ++tab) {
        // Controls on a page follow it once the page is shown.
        window->TabPanel1->setValue(tab);
        QApplication::processEvents();
        for (const Design& d : designs()) {
            // Takes the rows of the selected page, and those with tab -1 during the first pass
            // only. For tab 3 a row with -1 is skipped; for tab 0 it is checked.
            if (d.tab != tab && !(tab == 0 && d.tab < 0))
                continue;
            // The expected place is computed from the designed frame, not from the control's
            // position before the resize, so earlier deviations can't cancel out.
            EXPECT_EQ(frameOf(*window, d.control(*window)), anchored(d.frame, d.anchors, dw, dh))
                << d.name;
        }
    }
}

TEST_F(Window1Layout, ShrinksToTheSmallestSize)
{
    showQuietly();
    // Exactly the minimum size set on the window. The result must match it, which fails if the
    // menu bar or the controls impose a larger minimum.
    window->resize(64, 64);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(64, 64));
    EXPECT_EQ(window->windowTitle(), "Kernwick");
}

} // namespace
