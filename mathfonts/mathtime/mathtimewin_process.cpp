// The MathTime window's build and measuring: "Process" and the steps it chains.
#include "mathfonts/mathtime/mathtimewin.h"

#include "core/joblog.h"
#include "core/module1.h"
#include "mathfonts/mathtime/fontgeneration.h"
#include "mathfonts/mathtime/glyphmeasure.h"
#include "mathfonts/mathtime/mathtimebuild.h"
#include "mathfonts/measuringpictures.h"
#include "platform/atomicfile.h"
#include "platform/listbox.h"
#include "platform/paths.h"
#include "platform/ui.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

bool MathtimeWin::process()
{
    for (QPushButton* button : {PushButton3, PushButton6, PushButton7})
        button->setEnabled(false);
    TextArea1->setPlainText(u"Running process fontinst"_s);
    repaint();

    MathTime::BuildJob job;
    job.masterFolder = masterfolder;
    for (int row = 0; row < Listbox2->rowCount(); ++row)
        job.tfmNames << Listbox2->cell(row, 0);
    for (int row = 0; row < MathTime::kGlyphRows; ++row) {
        for (int cell = 0; cell < 4; ++cell)
            job.table[std::size_t(row)][std::size_t(cell)] = Listbox1->cell(row, cell + 1);
    }
    job.leftText = TextField3->text();
    job.rightText = TextField5->text();
    job.scaleText = TextField4->text();
    job.berryText = TextField1->text();
    job.keepV = CheckBox1[0]->isChecked();
    job.keepW = CheckBox1[1]->isChecked();
    job.keepNumerals = CheckBox2->isChecked();
    job.packageSource = oldstyfile;
    job.measuring = needMetrics;

    const MathTime::BuildOutcome outcome = MathTime::runBuild(job);
    if (!outcome.workFolder.isEmpty())
        tmpfolder = outcome.workFolder;
    if (!outcome.finished) {
        if (!outcome.message.isEmpty())
            Ui::message(outcome.message);
        return false;
    }
    berryname = job.berryText.trimmed();
    dirty = 0;
    for (QPushButton* button : {PushButton3, PushButton6, PushButton7, PushButton8})
        button->setEnabled(true);
    TextArea1->setPlainText(TextArea1->toPlainText() + u"---Finished"_s);
    update();
    return true;
}

void MathtimeWin::pressprocess()
{
    if (masterfolder.isEmpty())
        return; // "Process" is off without a master folder
    const bool metricsDue = needMetrics;
    if (needglyphs || metricsDue) {
        needMetrics = true; // the measuring build leaves the adjustments out
        const bool built = process();
        needMetrics = metricsDue;
        if (!built)
            return; // nothing to measure

        if (metricsDue) {
            if (!MakeMetrics()) {
                Ui::message(u"Error running makeMetrics"_s);
                return;
            }
            needMetrics = false;
        }
        if (needglyphs) {
            if (!Makeglyphs()) {
                Ui::message(u"Error running makeGlyphs"_s);
                return;
            }
            needglyphs = false;
        }
    }
    process();
}

bool MathtimeWin::renderGlyphs(const QString& document, const QString& glyphDocument, int dpi)
{
    const QString text = u"\\def\\xxxxxx{"_s + MathTime::packageName(berryname) + u"}\n\\input "_s +
                         glyphDocument + u'\n';
    QString error;
    if (!Platform::writeFileAtomically(QDir(tmpfolder).filePath(document + u".tex"_s),
                                       text.toUtf8(), &error)) {
        Ui::message(error);
        return false;
    }
    return MathFonts::renderPictures(tmpfolder, document, dpi);
}

bool MathtimeWin::movePictures(const QRegularExpression& names, const QString& folder)
{
    QStringList pictures = QDir(tmpfolder).entryList(QDir::Files);
    pictures.removeIf([&names](const QString& name) { return !names.match(name).hasMatch(); });
    QString error;
    if (!MathFonts::movePictures(tmpfolder, pictures, folder, &error)) {
        Ui::message(error);
        return false;
    }
    return true;
}

bool MathtimeWin::Makeglyphs()
{
    TextArea1->setPlainText(u"Running Makeglyphs"_s);
    repaint();
    const QString imgs = QDir(masterfolder).filePath(u"imgs"_s);
    if (masterfolder.isEmpty() || !QDir().mkpath(imgs)) {
        Ui::message(u"Unable to create folder named imgs in your master folder: "_s + masterfolder);
        return false;
    }
    static const QRegularExpression pictures(u"^gl[0-9]+\\.png$"_s);
    const bool made = !tmpfolder.isEmpty() && renderGlyphs(u"gl"_s, u"genzmtglyphs.tex"_s, 1440) &&
                      movePictures(pictures, imgs);
    if (!made) {
        TextArea1->setPlainText(TextArea1->toPlainText() + u"---FAILED"_s);
        return false;
    }
    needglyphs = false;
    return true;
}

bool MathtimeWin::MakeMetrics()
{
    const QString tmp = QDir(masterfolder).filePath(u"tmp"_s);
    if (masterfolder.isEmpty() || !QDir().mkpath(tmp)) {
        Ui::message(u"Unable to create folder named tmp in your master folder: "_s + masterfolder);
        return false;
    }
    static const QRegularExpression pictures(u"^glt[0-9]+\\.png$"_s);
    if (tmpfolder.isEmpty() || !renderGlyphs(u"glt"_s, u"genzmtglyphsB.tex"_s, 7200) ||
        !movePictures(pictures, tmp))
        return false;
    QString error;
    const std::optional<QByteArray> listing = MathFonts::pictureListing(tmp, &error);
    if (!listing ||
        !Platform::writeFileAtomically(QDir(tmp).filePath(u"lst.txt"_s), *listing, &error)) {
        Ui::message(error);
        return false;
    }
    MathTime::GlyphMetrics metrics;
    metrics.advance = subpos;
    metrics.italic = ic;
    MathTime::setPictureMetrics(
        MathFonts::pageWidths<MathTime::kMeasuringPages>(QString::fromUtf8(*listing).split(u'\n')),
        metrics);
    const QString p = MathTime::packageName(berryname);
    for (const QString& series : {u"mit"_s, u"mbt"_s}) {
        QFile vpl(QDir(tmpfolder).filePath(p + series + u".vpl"_s));
        const QString text =
            vpl.open(QIODevice::ReadOnly) ? QString::fromLatin1(vpl.readAll()) : QString();
        if (!MathTime::readVplMetrics(text, series == u"mbt"_s, metrics)) {
            Ui::message(u"Error searching "_s + p + series + u".vpl for (CHARACTER D 65"_s);
            return false;
        }
    }
    if (!Platform::writeFileAtomically(QDir(masterfolder).filePath(u"metrics"_s),
                                       MathTime::formatGlyphMetrics(metrics), &error)) {
        Ui::message(error);
        return false;
    }
    gw = metrics.width;
    leftside = metrics.left;
    subpos = metrics.advance;
    ic = metrics.italic;
    return true;
}
