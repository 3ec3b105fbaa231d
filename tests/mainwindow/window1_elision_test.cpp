// The main window at its default size, set up from a real TeX installation:
// every label shows its text whole, and a list cell too narrow for its text
// cuts it in the middle and shows it whole in its tool tip.
#include "mainwindow/window1.h"
#include "platform/listbox.h"
#include "platform/tabpanel.h"
#include "tests/app/appreset.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/startedprogram.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>

namespace {

// Whether the label's text fits its contents: every line within the width,
// all lines within the height (a wrapping label wraps within the width).
bool labelFits(const QLabel* label)
{
    const QRect room = label->contentsRect();
    if (label->wordWrap())
        return label->heightForWidth(room.width()) <= room.height();
    const QFontMetrics metrics = label->fontMetrics();
    const QStringList lines = label->text().split('\n');
    for (const QString& line : lines) {
        if (metrics.horizontalAdvance(line) > room.width())
            return false;
    }
    return lines.size() * metrics.lineSpacing() <= room.height() + metrics.leading();
}

} // namespace

TEST(Window1Elision, LabelsAndListCellsShowTheirTextsWhole)
{
    resetApplication();
    TexSandbox sandbox;
    ScriptedUi ui;
    startProgram(ui);
    class Window1* main = Window1();
    for (int tab = 0; tab < main->TabPanel1->count(); ++tab) {
        main->TabPanel1->setValue(tab);
        QApplication::processEvents();
        QWidget* page = main->TabPanel1->page(tab);
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(main) || label->text().isEmpty())
                continue;
            EXPECT_TRUE(labelFits(label))
                << "tab " << tab << ": " << label->objectName().toStdString() << " \""
                << label->text().toStdString() << "\" in " << label->width() << "x"
                << label->height();
        }
        for (ListBox* list : page->findChildren<ListBox*>()) {
            if (!list->isVisibleTo(main))
                continue;
            // A home folder deeper than the sandbox's, as users have them.
            list->addRow(QDir::homePath() + "/Library/Application Support/TeX/Fonts/Personal "
                                            "collection/texmf/fonts/map/dvips/family/family.map");
            const QFontMetrics metrics = list->fontMetrics();
            for (int row = 0; row < list->rowCount(); ++row) {
                for (int column = 0; column < list->columnCount(); ++column) {
                    const QString text = list->cell(row, column);
                    const int room = list->columnWidth(column) -
                                     2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
                    if (metrics.horizontalAdvance(text) <= room)
                        continue;
                    SCOPED_TRACE(text.toStdString());
                    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
                    EXPECT_EQ(list->topLevelItem(row)->toolTip(column), text);
                }
            }
        }
    }
    resetApplication();
}
