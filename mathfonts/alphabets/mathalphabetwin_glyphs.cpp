// The letters of a math alphabet job measured and pictured.
#include "mathfonts/alphabets/mathalphabetwin.h"

#include "mainwindow/statusline.h"
#include "mathfonts/alphabets/glyphimages.h"
#include "mathfonts/alphabets/lettermeasure.h"
#include "mathfonts/processchain.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

Alphabets::LetterJob letterJob(const class MathAlphabetWin& window)
{
    return {window.masterfolder, window.tmpfolder, window.TextField3->text().trimmed(),
            window.TextField2->text().trimmed(), window.kind()};
}

} // namespace

bool MathAlphabetWin::MakeMetrics()
{
    const StatusLine status(TextArea1);
    status.show(u"Running MakeMetrics"_s);
    Alphabets::Metrics metrics{gw, leftside, subpos, ic};
    if (!Alphabets::measureLetters(letterJob(*this), metrics)) {
        status.append(MathFonts::unfinishedStepMark());
        return false;
    }
    gw = metrics.gw;
    leftside = metrics.leftside;
    subpos = metrics.subpos;
    ic = metrics.ic;
    return true;
}

bool MathAlphabetWin::Makeglyphs()
{
    mf = masterfolder.isEmpty() ? QString() : QDir(masterfolder).filePath(u"imgs"_s);
    const StatusLine status(TextArea1);
    status.show(u"Running Makeglyphs"_s);
    repaint();
    // A step that could not start has told why; the status line still ends
    // with the outcome, as for a run that failed.
    if (Alphabets::makeGlyphImages(letterJob(*this), mf) != Alphabets::GlyphImages::Made) {
        status.append(MathFonts::unfinishedStepMark());
        return false;
    }
    needglyphs = false;
    return true;
}
