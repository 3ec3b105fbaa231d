#pragma once
// A TeX sandbox whose active pdftex.map is the one the program reads: it
// points Module1::psfonts there while it lives, as the start-up scan would.
#include "core/module1.h"
#include "tests/kit/texsandbox.h"

#include <gtest/gtest.h>

class MapSandbox : public TexSandbox {
public:
    MapSandbox() : m_savedPsfonts(Module1::psfonts)
    {
        const QString active = kpsewhich({"pdftex.map"});
        EXPECT_TRUE(active.contains("pdftex/")) << active.toStdString();
        Module1::psfonts = active.left(active.indexOf("pdftex/"));
    }
    ~MapSandbox() { Module1::psfonts = m_savedPsfonts; }
    MapSandbox(const MapSandbox&) = delete;
    MapSandbox& operator=(const MapSandbox&) = delete;

private:
    QString m_savedPsfonts;
};
