// Drops on the Install tab's list: each item once (paths compared without
// regard to case), in the order of the drags; every drop enables "Make TDS",
// takes back the "Install" of a tree made before it, brings the program to
// the front and clears the status line.
#include "mainwindow/window1.h"
#include "platform/listbox.h"
#include "tests/app/appreset.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

class InstallIntake : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetApplication();
        window = Window1();
        window->activated = true;
    }
    void TearDown() override { resetApplication(); }

    QString file(const QString& name) const { return sandbox.writeFile("drops/" + name, "x"); }
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < window->Listbox7->rowCount(); ++row)
            texts << window->Listbox7->cell(row, 0);
        return texts;
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    RecordingDesktop desktop;
    class Window1* window = nullptr;
};

} // namespace

TEST_F(InstallIntake, EachItemIsTakenOnceInDragOrder)
{
    const QString upper = file("UTMR8A.PFB");
    const QString lower = file("utmr8a.pfb"); // the same path but for case
    const QString afm = file("utmr8a.afm");
    const QString folder = QFileInfo(afm).path();
    window->TextField2->setText("Made TDS somewhere. Ready to Install.");
    window->PushButton7->setEnabled(true); // as "Make TDS" leaves it

    window->Listbox7_DropObject({upper, afm});
    window->Listbox7_DropObject({afm, folder, lower, upper}); // old and new mixed
    window->Listbox7_DropObject({upper});                     // all repeats

    const QStringList expected{upper, afm, folder};
    EXPECT_EQ(window->dropped, expected);
    EXPECT_EQ(window->pathlist, expected);
    EXPECT_EQ(rows(), expected);
    EXPECT_TRUE(window->PushButton8->isEnabled());
    EXPECT_TRUE(window->TextField2->text().isEmpty());
    // The tree made before holds none of the new items: Make TDS comes first.
    EXPECT_FALSE(window->PushButton7->isEnabled());
    EXPECT_EQ(desktop.broughtToFront, 3);
    EXPECT_TRUE(ui.texts.isEmpty());
}

// The list shows each name apart, in its row and its tool tip: a name that
// begins with a byte order mark, or holds a line feed, reads unlike the name
// without it. What is installed is the item itself.
TEST_F(InstallIntake, NamesAreShownApart)
{
    const QString marked = file(QChar(0xfeff) + QString("fonts.zip"));
    const QString plain = file("fonts.zip");
    const QString broken = file("fon\nts.zip");
    window->Listbox7_DropObject({marked, plain, broken});
    EXPECT_EQ(window->dropped, QStringList({marked, plain, broken}));
    const QString drops = QFileInfo(plain).path();
    const QStringList shown{drops + "/\\xef\\xbb\\xbffonts.zip", drops + "/fonts.zip",
                            drops + "/fon\\x0ats.zip"};
    EXPECT_EQ(rows(), shown);
    QStringList tips;
    for (int row = 0; row < window->Listbox7->rowCount(); ++row)
        tips << window->Listbox7->topLevelItem(row)->toolTip(0);
    EXPECT_EQ(tips, shown);
}

TEST_F(InstallIntake, ADragThatIsNoFileChangesNothing)
{
    window->TextField2->setText("status");
    window->Listbox7_DropObject({sandbox.root() + "/no such item", file("a.tfm")});
    EXPECT_TRUE(window->dropped.isEmpty());
    EXPECT_FALSE(window->PushButton8->isEnabled());
    EXPECT_EQ(window->TextField2->text(), "status");
    EXPECT_EQ(desktop.broughtToFront, 0);
}

TEST_F(InstallIntake, TheListTakesDropsOfLocalFilesFromTheFileManager)
{
    const QString tfm = file("a.tfm");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(tfm)});
    QWidget* viewport = window->Listbox7->viewport();
    const QPoint at = viewport->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(window->dropped, QStringList{tfm});
}
