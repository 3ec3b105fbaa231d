#pragma once
// Small helpers of the removal tests: files made with their folders, and a
// row of a pop-up menu chosen as the user chooses it.
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Chooses the first row with the text; the menu's change handler runs.
inline void choose(QComboBox* menu, const QString& text)
{
    const int row = menu->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    menu->setCurrentIndex(row);
}
