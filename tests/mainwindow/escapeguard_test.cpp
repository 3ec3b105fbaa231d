// Escape in a tool window that holds a job: asked first, No (the default)
// keeps the window; a window without a job closes at once.
#include "mainwindow/escapeguard.h"

#include "tests/kit/scriptedui.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QTest>

namespace {

TEST(EscapeGuard, EscapeClosesAWindowWithAJobOnlyWhenTheUserAgrees)
{
    const QString question = "Close this window? Its list and fields will be lost.";
    const struct {
        const char* what;
        bool holdsJob;
        int answer; // -1 no question, 0 No, 1 Yes
        Qt::KeyboardModifiers modifiers;
        bool open; // afterwards
    } cases[] = {
        {"no job", false, -1, Qt::NoModifier, false},
        {"a job, kept", true, 0, Qt::NoModifier, true},
        {"a job, given up", true, 1, Qt::NoModifier, false},
        {"another key than Escape alone", true, -1, Qt::ShiftModifier, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        if (c.answer >= 0)
            c.answer ? ui.answerYes() : ui.answerNo();
        QDialog window;
        auto* field = new QLineEdit(&window); // the key reaches the window through its field
        bool holdsJob = c.holdsJob;
        Module1::guardEscape(&window, [&holdsJob] { return holdsJob; });
        window.show();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape, c.modifiers);
        EXPECT_EQ(window.isVisible(), c.open);
        EXPECT_EQ(ui.texts, c.answer >= 0 ? QStringList{question} : QStringList());
        EXPECT_EQ(ui.riskyQuestions, ui.texts);
        EXPECT_EQ(ui.pendingAnswers(), 0);
    }
}

} // namespace
