// The controls of the main window: the tab panel with its seven tabs and the
// two buttons below it. Every position is in the coordinates of the window's
// content area, also for controls on a tab or in a group box.
#include "mainwindow/window1.h"

#include "platform/geometry.h"
#include "platform/listbox.h"
#include "platform/stripe.h"
#include "platform/tabpanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <map>

using namespace Qt::StringLiterals;

namespace {

using namespace Platform::Anchors;

// Where a control stands (window coordinates), the sides it is locked to, and
// its place in the focus order of its container.
struct Frame {
    // In the content-area coordinates of the window even for nested controls: the "System" radio
    // button at (502, 45) therefore lies 6 right of and 2 below the corner of its group box at
    // (496, 43).
    int left, top, width, height;
    Qt::Edges anchors;
    // Must be unique within one parent, because add() uses it as a map key: a second control with
    // the same number would replace the first and drop it from the focus order. Gaps are harmless,
    // and each tab page or group box counts from its own start.
    int order;
};

// Bit flags, so that styles can be combined with |. label() therefore takes an int and tests each
// bit with &.
enum LabelStyle { Plain = 0, Bold = 1, MultiLine = 2, Centred = 4 };

// Creates and places controls, and at the end locks them to their sides and
// chains the focus order of each container.
class LayoutBuilder {
public:
    QLabel* label(QWidget* parent, const QString& text, const Frame& f, int style = Plain)
    {
        auto* label = add(new QLabel(text, parent), f);
        if (style & Bold) {
            // font() hands out a read-only reference, so a copy is made bold and set back. Only
            // the weight changes; family and size stay as the label inherited them.
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
        }
        label->setWordWrap(style & MultiLine);
        // Horizontal and vertical alignment are chosen separately. Multi-line text starts at the
        // top of its frame and a single line is centred in its height: Centred alone gives
        // AlignHCenter with AlignVCenter, MultiLine alone gives AlignLeft with AlignTop.
        Qt::Alignment align = (style & Centred) ? Qt::AlignHCenter : Qt::AlignLeft;
        label->setAlignment(align | ((style & MultiLine) ? Qt::AlignTop : Qt::AlignVCenter));
        return label;
    }
    QPushButton* button(QWidget* parent, const QString& text, const Frame& f)
    {
        return add(new QPushButton(text, parent), f);
    }
    QCheckBox* checkBox(QWidget* parent, const QString& text, const Frame& f)
    {
        return add(new QCheckBox(text, parent), f);
    }
    // Radio buttons in one group box exclude each other.
    QRadioButton* radio(QGroupBox* group, const QString& text, const Frame& f)
    {
        // The group is the parent, so add() files the button under the box and its order is
        // counted among the box's own buttons, not among the controls of the tab.
        return add(new QRadioButton(text, group), f);
    }
    QGroupBox* group(QWidget* parent, const QString& title, const Frame& f)
    {
        return add(new QGroupBox(title, parent), f);
    }
    QPlainTextEdit* textArea(QWidget* parent, const Frame& f)
    {
        auto* area = add(new QPlainTextEdit(parent), f);
        // Without this, Tab would insert a tab character and the keyboard focus could not leave
        // the area along the chain that finish() builds.
        area->setTabChangesFocus(true);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Nothing is cut off without this bar: QPlainTextEdit wraps lines at the widget's width by
        // default. The vertical bar that is always on keeps that width the same for short and long
        // texts.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return area;
    }
    QLineEdit* field(QWidget* parent, const Frame& f) { return add(new QLineEdit(parent), f); }
    ListBox* list(QWidget* parent, const Frame& f, const QString& widths = {},
                  const QStringList& headings = {})
    {
        auto* list = add(new ListBox(parent), f);
        // Empty widths or headings leave the ListBox as it was constructed; the "Font maps" and
        // "Deprecated" lists pass neither.
        if (!widths.isEmpty())
            list->setColumnWidths(widths);
        if (!headings.isEmpty())
            list->setHeadings(headings);
        StripeDelegate::install(list);
        return list;
    }
    // A black horizontal rule from (left, top) to (right, bottom); it takes no focus
    // and is locked to no side.
    QFrame* line(QWidget* parent, int left, int top, int right, int bottom)
    {
        // Placed directly and not through add(), so finish() neither anchors the rule nor sees it
        // in the focus order.
        auto* line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        // A plain frame is drawn in the palette's WindowText colour, which is why setting that
        // role below makes the rule black.
        line->setFrameShadow(QFrame::Plain);
        line->setLineWidth(1);
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        line->setPalette(palette);
        Platform::place(line, left, top, right - left, bottom - top);
        return line;
    }

    // Places a control made elsewhere.
    template <typename Control> Control* add(Control* control, const Frame& f)
    {
        // The control must already have its final parent: the order is filed under parentWidget(),
        // and focusSequence() later looks it up under that same widget. Returning the concrete
        // type lets the callers go on setting up the control.
        Platform::place(control, f.left, f.top, f.width, f.height);
        m_anchors.append({control, f.anchors});
        m_orders[control->parentWidget()][f.order] = control;
        return control;
    }

    // Locks the controls to their sides (containers before their contents, in the
    // order of creation) and chains the focus order from root down: each
    // container's controls by their order, a group box's radio buttons right
    // after the box, the tab pages in the order of their tabs.
    void finish(QWidget* root)
    {
        // Runs only once everything has been placed, so controls are anchored with all design
        // positions in force.
        for (const auto& [control, edges] : m_anchors)
            Platform::anchor(control, edges);
        // Controls that never take the focus (labels, group boxes) are left out:
        // Qt does not chain them.
        QWidgetList chain = focusSequence(root);
        chain.removeIf([](const QWidget* w) { return w->focusPolicy() == Qt::NoFocus; });
        // Each call puts one widget right after its predecessor, so the pairs must be linked from
        // front to back: (0, 1), (1, 2) and so on. A chain of fewer than two widgets needs no
        // call.
        for (qsizetype i = 1; i < chain.size(); ++i)
            QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
    }

private:
    // Walks the controls depth first. A control under which nothing was filed yields an empty
    // list, which ends the recursion; find() is used so that the lookup adds no entry.
    QWidgetList focusSequence(QWidget* container) const
    {
        QWidgetList sequence;
        const auto controls = m_orders.find(container);
        if (controls == m_orders.end())
            return sequence;
        // The map yields ascending order numbers, whatever the order of creation. On "updmap
        // diffs" the labels 0 to 2 are filtered out later, leaving text areas 3 and 4, the radio
        // buttons inside box 5, then buttons 6, 7 and 8.
        for (const auto& [order, control] : controls->second) {
            sequence << control;
            // The pages of a panel are not added through add(), so the walk has to reach them
            // through page(i). The tab bar goes in ahead of them, so the tabs are reached before
            // the controls on the pages.
            if (auto* panel = qobject_cast<TabPanel*>(control)) {
                sequence << panel->tabBar();
                for (int i = 0; i < panel->count(); ++i)
                    sequence << focusSequence(panel->page(i));
            } else {
                sequence << focusSequence(control);
            }
        }
        return sequence;
    }

    // A list, not a map, because the order of creation has to survive until finish().
    QList<QPair<QWidget*, Qt::Edges>> m_anchors;
    // For each container, its controls by order number. The order of the outer keys, which are
    // pointers, does not matter: the walk starts at the root and only looks containers up.
    std::map<QWidget*, std::map<int, QWidget*>> m_orders;
};

const QString kAdminText =
    u"Administrator access allows you to store fonts and LaTeX packages in the system texmf "
    u"tree TEXMFLOCAL, which is more efficient than TEXMFHOME and less likely to lead to "
    u"confusion after updating TeXLive. \n\nItems in the personal TeX trees take precedence "
    u"over those in the system trees---another source of confusion. If possible, keep whatever "
    u"you can in TEXMFLOCAL. "_s;

// The [M0] at the end refers to a label in the list below this text, so the wording must stay in
// step with the labels shown there.
const QString kMasterMapsText =
    u"• Depending on how you process LaTeX files (latex+dvips, latex+dvipdfm, pdflatex) the "
    u"master font map files (psfonts.map, dvipdfm.map, pdftex.map) which map the TeX font name "
    u"to the font file name are preassembled using updmap or updmap-sys,  concatenating the "
    u"enabled font map files. Versions of pdftex.map etc were found in the following folders "
    u"in your TeX trees---TeX reads only [M0]."_s;

// "Left" and "right" mean TextArea3 and TextArea4: swapping their positions would make this text
// wrong.
const QString kApplyText =
    u"For use with a new TeX distribution, or to prepare for one: items on the left will be "
    u"disabled in updmap.cfg, and the items on the right will be enabled, bringing your system "
    u"as close as possible to its previous state."_s;

const QString kDeprecatedText =
    u"Several years ago, font maps were commonly stored in the dvips branch at the top level "
    u"of a TeX tree. This location is now deprecated. They should be moved into a fonts/map "
    u"subfolder."_s;

const QString kInstallText =
    u"You may add a new font or package by dragging its files to the listbox below, preferably "
    u"in the form of a TDS or a zip or tgz file containing the contents of a TDS. If you drag "
    u"loose files onto the listbox, make sure they are all related to the same font family, "
    u"and specify a supplier name and font family name as well. (A non-font TDS may also be "
    u"dropped for installation---omit the supplier and font family in this case.)\nImportant: "
    u"You should install fonts only into System (texmf-local), unless you lack administrative "
    u"access. "_s;

// Quotes a menu path, which must match the menu's wording, and says "below", so the label has to
// stand above PushButton6.
const QString kMoveWarningText =
    u"Before you run the command below, which moves font-related files to another tree, it is "
    u"imperative that you run File/ Find All Duplicates and resolve all duplication issues, "
    u"otherwise you might accidently overwrite a vital file."_s;

} // namespace

// Needs the central widget from Layout() and must run before connectControls(), which uses the
// pointers set here. The builder lives only for this call; the widgets belong to their Qt parents.
void Window1::CreateControls()
{
    LayoutBuilder b;
    // The titles fix the page numbers used below. Event_Activate() also relies on them: it selects
    // tab 1, "Map", and focuses Listbox1[0] there, so a tab inserted before it would shift that
    // choice.
    TabPanel1 =
        b.add(new TabPanel({u"Current Setup"_s, u"Map"_s, u"updmap diffs"_s, u"Apply diffs"_s,
                            u"Font maps"_s, u"Deprecated"_s, u"Install"_s},
                           central),
              {13, 7, 727, 550, LTRB, 4});
    QWidget* setup = TabPanel1->page(0);
    // What the account may do and the TeX Live year are known only once the
    // start-up scan has run: until the set-up fills them, they show nothing.
    StaticText4 = b.label(setup, QString(), {29, 46, 484, 20, LT, 0});
    // Starts unchecked. With a stored useadmin of 1, Setupwin() changes the value and so runs
    // CheckBox1_Action(); with 0 nothing toggles and the action does not run.
    CheckBox1 =
        b.checkBox(setup, u" I wish to exercise my administrator access rights (recommended)"_s,
                   {29, 72, 477, 20, LT, 1});
    CheckBox1->hide();
    StaticText5 = b.label(setup, kAdminText, {29, 104, 695, 86, LT, 2}, MultiLine);
    StaticText6 = b.label(setup, u"Current TeX setup:"_s, {25, 199, 191, 20, LT, 3}, Bold);
    // The trailing space separates the sentence from the year. Setupwin() measures the text and
    // moves StaticText10 to its end: a measured width of 240 would put the year at 42 + 240 = 282
    // instead of 277.
    StaticText9 =
        b.label(setup, u"• Your current installation is TeX Live "_s, {42, 225, 233, 20, LT, 7});
    StaticText10 = b.label(setup, QString(), {277, 225, 46, 20, LT, 8});
    StaticText17 =
        b.label(setup, u"Search order within the TeX forest is:"_s, {29, 257, 683, 20, LT, 10});
    // Column 0 takes the tree and column 1 its variable, as listSearchPath() fills them. The list
    // grows with the page, so the hint below it is locked to the bottom and not to the top.
    Listbox2 =
        b.list(setup, {25, 289, 705, 168, LTRB, 9}, u"80%,20%"_s, {u"Root folder"_s, u"AKA"_s});
    StaticText32 = b.label(setup, u"Double-click to reveal item in file manager. "_s,
                           {25, 466, 699, 20, LRB, 11}, Centred);

    QWidget* map = TabPanel1->page(1);
    StaticText18 = b.label(map, kMasterMapsText, {27, 50, 699, 70, LTR, 9}, MultiLine);
    Listbox1[0] = b.list(map, {27, 126, 699, 70, LTR, 14}, u"6%,82%,12%"_s);
    // A placeholder: Setupwin() writes the sentence about the map file in use, and Clearitems()
    // empties it before a refresh.
    StaticText8 = b.label(map, u"(system tree)"_s, {27, 208, 699, 20, LT, 7});
    StaticText3 =
        b.label(map,
                u"• Versions of the font configuration files updmap.cfg, updmap-local.cfg "
                u"were found in the following locations:"_s,
                {27, 245, 699, 20, LT, 4});
    StaticText19 = b.label(map, u"Personal trees"_s, {323, 269, 100, 20, LT, 11});
    Listbox1[1] = b.list(map, {27, 294, 699, 70, LTR, 15}, u"6%,82%,12%"_s);
    StaticText1 = b.label(map, u"System trees"_s, {329, 369, 86, 20, LT, 10});
    Listbox1[2] = b.list(map, {27, 391, 699, 70, LTR, 16}, u"6%,82%,12%"_s);
    // The only control on this tab locked at both top and bottom, so it takes up any extra height
    // while the three lists keep theirs.
    StaticText20 = b.label(map, u"Untitled"_s, {27, 466, 699, 85, LTRB, 13}, MultiLine);

    QWidget* diffs = TabPanel1->page(2);
    StaticText21 = b.label(diffs, u"Differences from updmap.cfg in TeXLive distribution:"_s,
                           {29, 45, 455, 20, LT, 0});
    GroupBox1 = b.group(diffs, QString(), {496, 43, 203, 22, LT, 5});
    RadioButton1[0] = b.radio(GroupBox1, u"System"_s, {502, 45, 80, 20, LT, 0});
    // The array positions match the index configs() takes: 0 system, 1 personal.
    // CheckBox1_Action() shows or hides only the first.
    RadioButton1[1] = b.radio(GroupBox1, u"Personal"_s, {594, 45, 80, 20, LT, 1});
    StaticText22 = b.label(diffs, u"Deletions from original"_s, {98, 73, 180, 20, LT, 1});
    StaticText23 = b.label(diffs, u"Additions to original"_s, {462, 73, 174, 20, LT, 2});
    TextArea1 = b.textArea(diffs, {24, 96, 348, 424, LT, 3});
    TextArea2 = b.textArea(diffs, {384, 96, 348, 424, LT, 4});
    PushButton3 = b.button(diffs, u"Save"_s, {336, 528, 80, 20, LT, 6});
    PushButton5 = b.button(diffs, u"Explain"_s, {437, 528, 80, 20, LT, 7});
    PushButton12 = b.button(diffs, u"Other updmap settings"_s, {541, 528, 172, 20, LT, 8});

    QWidget* apply = TabPanel1->page(3);
    StaticText29 = b.label(apply, kApplyText, {27, 39, 698, 44, LT, 3}, MultiLine);
    StaticText30 = b.label(apply, u"Disable these:"_s, {141, 86, 103, 20, LT, 4});
    StaticText31 = b.label(apply, u"Enable these:"_s, {487, 86, 103, 20, LT, 5});
    TextArea3 = b.textArea(apply, {27, 109, 350, 407, LT, 0});
    TextArea4 = b.textArea(apply, {389, 109, 336, 407, LT, 1});
    PushButton9 = b.button(apply, u"Apply"_s, {349, 528, 65, 20, LT, 2});
    PushButton10 = b.button(apply, u"Explain"_s, {459, 528, 80, 20, LT, 6});

    QWidget* maps = TabPanel1->page(4);
    StaticText13 = b.label(maps, u"Font maps found in texmf-local (system area)"_s,
                           {25, 47, 475, 20, LT, 0}, Bold);
    Listbox4 = b.list(maps, {21, 75, 711, 152, LTR, 1});
    StaticText14 = b.label(maps, u"Font maps found in permanent personal tree "_s,
                           {25, 238, 327, 20, LT, 2}, Bold);
    Listbox5 = b.list(maps, {21, 270, 711, 122, LTR, 3});
    StaticText15 = b.label(maps,
                           u"Font maps found in impermanent personal tree---these should be moved "
                           u"to a permanent location."_s,
                           {25, 404, 672, 20, LT, 4}, Bold);
    // Of the three lists only this one is locked to the bottom as well, so it alone gains height
    // when the page grows.
    Listbox6 = b.list(maps, {21, 436, 711, 81, LTRB, 5});
    PushButton13 = b.button(maps, u"Update"_s, {640, 529, 80, 20, RB, 6});

    QWidget* deprecated = TabPanel1->page(5);
    StaticText11 = b.label(deprecated, kDeprecatedText, {31, 46, 691, 41, LTR, 0}, MultiLine);
    StaticText12 = b.label(deprecated, u"These should be moved:"_s, {27, 95, 209, 20, LT, 1}, Bold);
    Listbox3 = b.list(deprecated, {25, 124, 707, 419, LTRB, 2});

    QWidget* install = TabPanel1->page(6);
    StaticText24 = b.label(install, kInstallText, {19, 47, 713, 91, LTR, 0}, MultiLine);
    Listbox7 = b.list(install, {21, 144, 711, 156, LT, 1});
    TextField2 = b.field(install, {21, 306, 711, 22, LT, 13});
    // Read-only and not disabled, so the text can still be selected and copied and the field keeps
    // its place in the focus order.
    TextField2->setReadOnly(true);
    QPalette status = TextField2->palette();
    // Given without a colour group, the colour applies to the active, inactive and disabled states
    // alike.
    status.setColor(QPalette::Text, QColor(121, 36, 1));
    TextField2->setPalette(status);
    StaticText25 = b.label(install, u"Font supplier or foundry"_s, {19, 338, 166, 20, LT, 3});
    TextField1[0] = b.field(install, {197, 336, 133, 22, LT, 5});
    PushButton8 = b.button(install, u"Make TDS"_s, {560, 336, 80, 20, LT, 12});
    PushButton8->setEnabled(false);
    PushButton7 = b.button(install, u"Install"_s, {652, 336, 80, 20, LT, 11});
    PushButton7->setEnabled(false);
    StaticText26 = b.label(install, u"Font family name"_s, {19, 370, 158, 20, LT, 4});
    TextField1[1] = b.field(install, {197, 368, 133, 22, LT, 6});
    GroupBox2 = b.group(install, u"Install location"_s, {342, 364, 390, 59, LT, 9});
    // The positions carry meaning: selectUsableInstallLocation() checks 0 with administrator
    // access in use and 1 without, and setTreeTags() labels 1 and 3. None is checked here, because
    // Setupwin() makes its choice only while no button is checked.
    RadioButton2[0] = b.radio(GroupBox2, u"System"_s, {353, 394, 69, 20, LT, 0});
    RadioButton2[1] = b.radio(GroupBox2, u"Personal"_s, {425, 394, 75, 20, LT, 1});
    RadioButton2[2] = b.radio(GroupBox2, u"Other (for checking)"_s, {505, 394, 149, 20, LT, 2});
    RadioButton2[3] = b.radio(GroupBox2, u"texlive"_s, {657, 394, 69, 20, LT, 3});
    PushButton4 = b.button(install, u"Explain"_s, {19, 401, 95, 20, LT, 2});
    PushButton11 = b.button(install, u"Test installation"_s, {197, 401, 133, 20, LT, 14});
    PushButton11->hide();
    Line1 = b.line(install, 14, 428, 739, 431);
    StaticText27 = b.label(install, kMoveWarningText, {19, 449, 713, 40, LTR, 7}, MultiLine);
    // The caption for use without administrator access; Setcaption() switches between it and the
    // one for moving to the system tree, so the width has to suit both.
    PushButton6 = b.button(install, u"From impermanent to permanent personal tree"_s,
                           {200, 508, 353, 20, RB, 10});
    CheckBox2 = b.checkBox(install, u"Impermanent only"_s, {579, 533, 146, 20, RB, 15});
    // Setcaption() shows it when administrator access is in use. While hidden it keeps its place
    // in the focus chain, and Qt skips it.
    CheckBox2->hide();

    // Children of the content area and not of a page, so both buttons stay visible on every tab.
    // Orders 5 and 6 put them after the panel, which has 4, and hence after the controls on its
    // pages.
    PushButton1 = b.button(central, u"Preferences"_s, {328, 569, 96, 20, RB, 5});
    PushButton2 = b.button(central, u"Quit"_s, {638, 569, 80, 20, RB, 6});

    // Has to follow the last add(): a control added later would get neither its anchors nor a
    // place in the focus order.
    b.finish(central);
    // Needs RadioButton2[1] and [3] to exist. Setupwin() sets the tags again, once the scan has
    // found the personal trees.
    setTreeTags();
}
