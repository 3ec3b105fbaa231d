// The glyph adjustment editor opened from the glyph list.
#include "mathfonts/alphabets/glyphwindowma.h"
#include "mathfonts/alphabets/mathalphabetwin.h"

#include "platform/ui.h"

#include <QFileInfo>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The letter pictures for the editor; true when they were made. They are
// typeset in the work folder of a build: without one, build first, and never
// render without it.
bool makeLetterPictures(class MathAlphabetWin& window)
{
    if (!QFileInfo(window.tmpfolder).isDir())
        window.process();
    return QFileInfo(window.tmpfolder).isDir() && window.Makeglyphs();
}

} // namespace

void MathAlphabetWin::Listbox1_DoubleClick()
{
    if (!ready || mcol >= 1)
        return;
    if (dirty == 1) {
        TextArea1->setPlainText(u"Running Process"_s);
        process();
    }
    // The editor opens whether or not that build succeeded.
    if (mrow < 0)
        return;
    if (needglyphs && !makeLetterPictures(*this)) {
        Ui::message(u"Error making glyph images"_s);
        return;
    }
    glyphwin();
}

void MathAlphabetWin::glyphwin()
{
    class glyphwindowMA* editor = glyphwindowMA();
    editor->target = mrow;
    Ui::runModal(editor);
}
