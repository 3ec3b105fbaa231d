#pragma once
// Installed families for the removal tests, made of TeX Live's URW Palatino
// files under new names: TFM, VF, Type 1, AFM and .fd files at their TDS places,
// and optionally a map file for them.
#include "tests/kit/texsandbox.h"
#include "tests/removal/removaltest.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

struct UrwFamily {
    QString tree;
    QString supplier;
    QString family;
    QString prefix; // the file names begin with it: prefix + "r8r.tfm"...

    // The installed files, relative to the tree, without the map file.
    QStringList files() const
    {
        const QString place = supplier + "/" + family + "/";
        return {"fonts/tfm/" + place + prefix + "r8r.tfm",
                "fonts/tfm/" + place + prefix + "r8t.tfm",
                "fonts/vf/" + place + prefix + "r8t.vf",
                "fonts/type1/" + place + prefix + "r8a.pfb",
                "fonts/afm/" + place + prefix + "r8a.afm",
                "tex/latex/" + place + "t1" + prefix + ".fd"};
    }
    // The installed files and the map file.
    QStringList filesWithMap() const { return files() << mapFile(); }
    // The map file below tree/fonts/map/folder, named family + ".map" unless
    // name says otherwise.
    QString mapFile(const QString& folder = "dvips", const QString& name = {}) const
    {
        return "fonts/map/" + folder + "/" + supplier + "/" +
               (name.isEmpty() ? family + ".map" : name);
    }

    void install() const
    {
        const QStringList sources = {"uplr8r.tfm", "uplr8t.tfm", "uplr8t.vf", "uplr8a.pfb",
                                     "uplr8a.afm"};
        const QStringList targets = files();
        for (qsizetype i = 0; i < sources.size(); ++i)
            copy(TexSandbox::kpsewhich({sources[i]}), tree + "/" + targets[i]);
        write(targets.last(), "\\DeclareFontFamily{T1}{" + prefix.toUtf8() + "}{}\n");
    }
    void installMap(const QString& folder = "dvips", const QString& name = {}) const
    {
        write(mapFile(folder, name), prefix.toUtf8() +
                                         "r8r URWPalladioL-Roma \"TeXBase1Encoding "
                                         "ReEncodeFont\" <8r.enc <" +
                                         prefix.toUtf8() + "r8a.pfb\n");
    }

    void write(const QString& relative, const QByteArray& contents) const
    {
        writeFile(tree + "/" + relative, contents);
    }
    static void copy(const QString& from, const QString& to)
    {
        QDir().mkpath(QFileInfo(to).path());
        ASSERT_TRUE(QFile::copy(from, to)) << from.toStdString() << " -> " << to.toStdString();
    }
};
