#pragma once
// What the tests of the math alphabet window share: a TeX sandbox whose
// TEXMFHOME holds the support files, the scripted Ui and desktop, and master
// folders made to order.
#include "core/bprefs.h"
#include "core/module1.h"
#include "mathfonts/alphabets/mathalphabetwin.h"
#include "platform/listbox.h"
#include "platform/windowlist.h"
#include "tests/kit/mathtimestandin.h"
#include "tests/kit/recorders.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QWidget>

class AlphabetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BPrefs::resetForTesting();
        texmf = MathTimeStandIn::sandboxTexmfHome();
        ASSERT_TRUE(texmf.startsWith(sandbox.root()));
        savedHome = Module1::texmfhome;
        savedLocal = Module1::texmflocal;
        Module1::texmfhome = texmf;
        Module1::texmflocal = sandbox.texmflocal();
    }
    void TearDown() override
    {
        for (QWidget* window : Platform::openWindows())
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Module1::texmfhome = savedHome;
        Module1::texmflocal = savedLocal;
        BPrefs::resetForTesting();
    }

    // A folder below the sandbox, made empty.
    QString folder(const QString& name) const
    {
        const QString path = sandbox.root() + "/jobs/" + name;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    // The cell of the glyph list at row and column, in its viewport.
    static QPoint cellCentre(const ListBox* list, int row, int column)
    {
        const QRect rowRect = list->visualItemRect(list->topLevelItem(row));
        return {list->header()->sectionViewportPosition(column) + list->columnWidth(column) / 2,
                rowRect.center().y()};
    }

    TexSandbox sandbox{false};
    ScriptedUi ui;
    RecordingDesktop desktop;
    QString texmf;
    QString savedHome, savedLocal;
};
