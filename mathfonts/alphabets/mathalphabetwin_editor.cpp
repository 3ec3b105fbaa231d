// The glyph adjustment editor opened from the glyph list.
#include "mathfonts/alphabets/glyphwindowma.h"
#include "mathfonts/alphabets/mathalphabetwin.h"
#include "platform/ui.h"

#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

void MathAlphabetWin::Listbox1_DoubleClick()
{
    if (!ready || mcol >= 1)
        return;
    // The editor places its guides by the metrics and shows the pictures:
    // a job that lacks them goes through "Process" first, which makes them
    // between two builds (pictures that cannot be made are told as images
    // for the editor); an edited list is built once.
    if (needMetrics || needglyphs) {
        TextArea1->setPlainText(u"Running Process"_s);
        runProcess(u"Error making glyph images"_s);
    } else if (dirty == 1) {
        TextArea1->setPlainText(u"Running Process"_s);
        process();
    }
    // The editor opens whether or not that build succeeded.
    if (mrow < 0)
        return;
    // Metrics or pictures still missing: "Process" ran and has said why.
    if (needMetrics || needglyphs)
        return;
    glyphwin();
}

void MathAlphabetWin::glyphwin()
{
    class glyphwindowMA* editor = glyphwindowMA();
    editor->target = mrow;
    Ui::runModal(editor);
}
