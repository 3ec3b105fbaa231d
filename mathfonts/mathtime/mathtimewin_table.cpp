// The MathTime window's glyph list: the mtpro2 imitation and the
// substitutions.
#include "mathfonts/mathtime/mathtimewin.h"

#include "mathfonts/mathtime/mt2imitation.h"
#include "mathfonts/mathtime/othersubswindow.h"
#include "platform/listbox.h"
#include "platform/ui.h"
#include "platform/waitcursor.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

void MathtimeWin::Readsubs()
{
    substitutions = MathTime::readSubstitutions(masterfolder);
}

// pressprocess() first builds from the cleared table and measures the letters if needMetrics is
// set. The imitation is then computed from gw, leftside, subpos and ic, and process() builds with
// it.
void MathtimeWin::PushButton8_Action()
{
    if (!Ui::riskyQuestion(imitated ? u"Redo the existing imitation of mtpro2?"_s
                                    : u"Overwrite all existing adjustments?"_s))
        return;
    // Tested before anything is cleared, so the adjustments survive this refusal.
    if (Listbox2->rowCount() == 0) {
        Ui::message(u"Bailing out---no text fonts selected."_s);
        return;
    }
    const WaitCursor wait;
    PushButton3->setEnabled(false);
    repaint();
    // runBuild() reads the list and both fields, so they are cleared before the build; otherwise
    // old adjustments would go into it.
    ClearListbox1();
    TextField3->clear();
    TextField5->clear();
    pressprocess();
    // Without measured text glyphs there is nothing to imitate from; the
    // failure has been reported.
    if (needMetrics)
        return;

    MathTime::GlyphMetrics text;
    text.width = gw;
    text.left = leftside;
    text.advance = subpos;
    text.italic = ic;
    MathTime::GlyphMetrics mtpro2;
    mtpro2.width = mt2gw;
    mtpro2.left = mt2leftside;
    mtpro2.advance = mt2sub;
    mtpro2.italic = mt2ic;
    const auto rows = MathTime::imitateMtpro2(text, mtpro2);
    for (int row = 0; row < MathTime::kGlyphRows; ++row) {
        const MathTime::Imitation& r = rows[std::size_t(row)];
        // Columns 1 to 3 get the new values; column 4, which the build reads too, is not written
        // here.
        Listbox1->setCell(row, 1, QString::number(r.left));
        Listbox1->setCell(row, 2, QString::number(r.right));
        Listbox1->setCell(row, 3, QString::number(r.subscript));
    }
    imitated = true;
    // Set before process(): if that build fails, dirty stays 1 and the next double-click in the
    // list's first column builds again.
    dirty = 1;
    process();
    update();
}

void MathtimeWin::PushButton9_Action()
{
    OtherSubs(this);
}
