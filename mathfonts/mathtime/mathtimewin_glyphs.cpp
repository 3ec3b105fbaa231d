// The MathTime window's glyph list: clicks, edits, and the double-click that
// opens the glyph adjustment editor.
#include "mathfonts/mathtime/glyphwindow.h"
#include "mathfonts/mathtime/mathtimewin.h"

#include "mathfonts/processchain.h"
#include "platform/listbox.h"
#include "platform/ui.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

void MathtimeWin::connectGlyphList()
{
    connect(Listbox1, &ListBox::cellClicked, this,
            [this](int row, int column) { Listbox1_CellClick(row, column); });
    connect(Listbox1, &ListBox::cellTextChanged, this, [this] { Listbox1_CellTextChange(); });
    connect(Listbox1, &ListBox::doubleClicked, this, [this] { Listbox1_DoubleClick(); });
}

// Remembers the cell for Listbox1_DoubleClick, whose signal is connected without a position.
void MathtimeWin::Listbox1_CellClick(int row, int column)
{
    mrow = row;
    mcol = column;
}

void MathtimeWin::Listbox1_CellTextChange()
{
    // Cell texts set before ready is true do not count as edits.
    if (ready)
        dirty = 1;
}

void MathtimeWin::Listbox1_DoubleClick()
{
    // Column 0 opens the editor; a double-click in column 1 or beyond ends here.
    if (!ready || mcol >= 1)
        return;
    if (dirty == 1) {
        TextArea1->setPlainText(u"Running Process"_s);
        process();
    }
    if (mrow < 0)
        return;
    // Makeglyphs clears needglyphs once its pictures are in place, so later double-clicks skip
    // this step until new pictures are needed.
    if (needglyphs &&
        !MathFonts::runGlyphStep(u"Error making glyph images"_s, [this] { return Makeglyphs(); }))
        return;
    glyphwin();
}

void MathtimeWin::glyphwin()
{
    // The function has the class's name, so the type needs the word class in front.
    class glyphwindow* editor = glyphwindow();
    editor->target = mrow;
    Ui::runModal(editor);
}
