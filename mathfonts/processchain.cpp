#include "mathfonts/processchain.h"

#include "platform/process.h"
#include "platform/ui.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace MathFonts {

namespace {

// Holds back the messages shown while it lives; every other prompt goes on
// to the backend it replaced, which it restores at its end.
class HeldMessages : public Ui::Backend {
public:
    HeldMessages() : m_next(Ui::backend()) { Ui::setBackend(this); }
    ~HeldMessages() override { Ui::setBackend(&m_next); }
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    QStringList texts;

    void message(const QString& text) override { texts << text; }
    void fixedMessage(const QString& text) override { m_next.fixedMessage(text); }
    bool question(const QString& text, Ui::Answer defaultAnswer) override
    {
        return m_next.question(text, defaultAnswer);
    }
    QString chooseFolder(const Ui::FolderChooser& chooser) override
    {
        return m_next.chooseFolder(chooser);
    }
    QString chooseFile(const QString& title, const QString& startFolder,
                       const QString& filter) override
    {
        return m_next.chooseFile(title, startFolder, filter);
    }
    QString saveFile(const QString& title, const QString& startPath) override
    {
        return m_next.saveFile(title, startPath);
    }
    int runModal(QDialog* dialog) override { return m_next.runModal(dialog); }

private:
    Ui::Backend& m_next;
};

} // namespace

void runProcessChain(bool& needMetrics, bool& needGlyphs, const ProcessSteps& steps)
{
    // The chain is one job: a stop in any of its steps ends it.
    const Platform::BusyRuns busy(u"Process"_s);
    if (needMetrics || needGlyphs) {
        // The first build holds the plain letters to measure and render;
        // measuring and rendering work in its folder.
        if (!steps.build(true) || busy.stopped())
            return;
        if (needMetrics) {
            const bool measured = steps.makeMetrics();
            if (busy.stopped())
                return;
            if (!measured) {
                Ui::message(u"Error running makeMetrics"_s);
                return;
            }
            needMetrics = false;
        }
        if (needGlyphs) {
            if (!runGlyphStep(steps.glyphsFailure, steps.makeGlyphs) || busy.stopped())
                return;
            needGlyphs = false;
        }
    }
    steps.build(false);
}

bool runGlyphStep(const QString& failureText, const std::function<bool()>& makeGlyphs)
{
    // A scope of its own, so that a stop is seen also where no job runs
    // around the step (a double-click on the glyph list).
    const Platform::BusyRuns busy(u"Making the pictures"_s);
    QStringList reports;
    bool made = false;
    {
        HeldMessages held;
        made = makeGlyphs();
        reports = held.texts;
    }
    if (!made && !busy.stopped()) {
        Ui::message((QStringList{failureText} + reports).join(u'\n'));
        return false;
    }
    for (const QString& report : std::as_const(reports))
        Ui::message(report);
    return made;
}

QString unfinishedStepMark()
{
    return Platform::jobStopped() ? u"---Stopped"_s : u"---FAILED"_s;
}

} // namespace MathFonts
