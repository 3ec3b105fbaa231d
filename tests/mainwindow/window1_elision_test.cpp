// The main window at its default size, set up from a real TeX installation:
// every label shows its text whole, a list's column cuts a text only when no
// other column of the list has room to spare, and a cell too narrow for its
// text cuts it in the middle and shows it whole in its tool tip.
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
#include <QHeaderView>
#include <QLabel>

#include <algorithm>
#include <string>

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

// The width a cell needs for its text: the item view draws it within a
// margin on either side.
int textWidth(const ListBox* list, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return list->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

// The widest text of each column, its heading included.
QList<int> neededWidths(const ListBox* list)
{
    QList<int> needed;
    for (int column = 0; column < list->columnCount(); ++column) {
        int width = list->isHeaderHidden() ? 0 : list->header()->sectionSizeHint(column);
        for (int row = 0; row < list->rowCount(); ++row)
            width = std::max(width, textWidth(list, list->cell(row, column)));
        needed.append(width);
    }
    return needed;
}

// A column cuts a text only when no column of the list has room to spare.
void expectCutOnlyWithoutRoom(const ListBox* list)
{
    const QList<int> needed = neededWidths(list);
    QStringList cut;
    QStringList spare;
    for (int column = 0; column < list->columnCount(); ++column) {
        const int width = list->columnWidth(column);
        if (needed[column] > width)
            cut << QString("column %1 needs %2, has %3").arg(column).arg(needed[column]).arg(width);
        else if (needed[column] < width)
            spare << QString("column %1 spares %2").arg(column).arg(width - needed[column]);
    }
    if (!cut.isEmpty()) {
        EXPECT_TRUE(spare.isEmpty()) << (cut + spare).join("; ").toStdString();
    }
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
            SCOPED_TRACE("tab " + std::to_string(tab) + ": " + list->objectName().toStdString());
            // As the set-up filled it: a text is cut only when the list has no
            // column wider than its texts need.
            expectCutOnlyWithoutRoom(list);
            // A home folder deeper than the sandbox's, as users have them.
            list->addRow(QDir::homePath() + "/Library/Application Support/TeX/Fonts/Personal "
                                            "collection/texmf/fonts/map/dvips/family/family.map");
            QApplication::processEvents();
            expectCutOnlyWithoutRoom(list);
            for (int row = 0; row < list->rowCount(); ++row) {
                for (int column = 0; column < list->columnCount(); ++column) {
                    const QString text = list->cell(row, column);
                    if (textWidth(list, text) <= list->columnWidth(column))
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
