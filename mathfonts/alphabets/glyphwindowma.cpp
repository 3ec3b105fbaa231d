/*
 * Fits the shared glyph editor to the math alphabet window, giving it the number of letters, the
 * picture and guides of the letter shown and the place its changes go. The opener is looked up
 * during construction, and the methods that use it later return early when it is gone. The cells
 * of the opener's list lead; xx is brought in line with them when a letter is saved.
 */
#include "mathfonts/alphabets/glyphwindowma.h"

#include "mathfonts/alphabets/letterguides.h"
#include "mathfonts/alphabets/mathalphabetwin.h"
#include "mathfonts/cellnumbers.h"
#include "platform/listbox.h"
#include "platform/windowlist.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

const GlyphEditorWindow::Frame kFrame{.size = {450, 400},
                                      .canvas = {9, 23, 433, 325},
                                      .buttonTop = 364,
                                      .buttonLefts = {362, 270, 101, 9},
                                      .rules = Alphabets::kEditorRules};

} // namespace

glyphwindowMA::glyphwindowMA() : GlyphEditorWindow(kFrame)
{
    Event_Open();
}

void glyphwindowMA::Event_Open()
{
    // Calls the accessor function that shares the class's name; this is not a constructor call.
    m_opener = MathAlphabetWin();
    if (!m_opener)
        return;
    // Copies: a master folder loaded later in the opener does not reach this editor until
    // Event_Open runs again.
    masterf = m_opener->masterfolder;
    mtpimgs = m_opener->mtpimgs;
    loadMarkers(u"LMhat.png"_s, u"LMredhat.png"_s);
}

int glyphwindowMA::rowCount() const
{
    return Alphabets::kRows;
}

void glyphwindowMA::Drawpics()
{
    if (!m_opener || !hasRow())
        return;
    const auto row = std::size_t(target);
    Alphabets::LetterPlace letter{.leftSide = m_opener->leftside[row],
                                  .advance = m_opener->subpos[row],
                                  .italic = m_opener->ic[row]};
    // From the cells that Save adds to, which xx matches only after a build has read them.
    for (int k = 1; k <= 4; ++k)
        letter.adjustments[std::size_t(k - 1)] =
            MathFonts::roundedCellNumber(m_opener->Listbox1->cell(target, k));
    showGlyph(QDir(masterf).filePath(u"imgs/"_s + Alphabets::letterPictureName(target)),
              Alphabets::guidePlacement(letter));
    update();
}

void glyphwindowMA::Save()
{
    if (!m_opener || !hasRow())
        return;
    // xx counts the adjustments from 1 while the texts from commitRow count from 0, so xx[1] takes
    // cells[0].
    const std::array<QString, 4> cells = commitRow(m_opener->Listbox1);
    for (std::size_t k = 1; k <= 4; ++k)
        m_opener->xx[k][std::size_t(target)] = MathFonts::roundedCellNumber(cells[k - 1]);
}

void glyphwindowMA::build()
{
    if (m_opener)
        m_opener->buildAfterEdit();
}

class glyphwindowMA* glyphwindowMA()
{
    static QPointer<class glyphwindowMA> openWindow;
    return Platform::openOrCreate(openWindow, [] { return new class glyphwindowMA(); });
}
