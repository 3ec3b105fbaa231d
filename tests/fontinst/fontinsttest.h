#pragma once
// What the fontinst tests share: the font database connected, a TeX sandbox
// whose Documents folder receives the work folders, and drop folders below
// the sandbox's root (outside its HOME, where the metric search also looks)
// filled with copies of installed fonts under names of the test's choosing.
#include "tests/fontnames/fontnamesfixture.h"
#include "tests/kit/scriptedui.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

class FontinstTest : public FontNamesTest {
protected:
    // withMaps: the sandbox has active maps, so that the program can start in it.
    explicit FontinstTest(bool withMaps = false) : sandbox(withMaps) {}

    // A path below the sandbox root for a drop: drops/<relative>.
    QString dropPath(const QString& relative) const
    {
        return sandbox.root() + "/drops/" + relative;
    }

    // Copies an installed file (found by kpsewhich) to drops/<relative>.
    QString copyInstalled(const QString& installed, const QString& relative) const
    {
        const QString source = TexSandbox::kpsewhich({installed});
        EXPECT_FALSE(source.isEmpty()) << installed.toStdString();
        const QString target = dropPath(relative);
        QDir().mkpath(QFileInfo(target).path());
        EXPECT_TRUE(QFile::copy(source, target)) << target.toStdString();
        return target;
    }

    // The font and its AFM file of each installed Berry name, copied into
    // drops/<folder> under the name with its first three letters replaced by
    // prefix (the name unchanged when prefix is empty).
    QString copyFamily(const QString& folder, const QStringList& berryNames,
                       const QString& prefix = {}) const
    {
        for (const QString& name : berryNames) {
            const QString renamed = prefix.isEmpty() ? name : prefix + name.mid(3);
            copyInstalled(name + ".pfb", folder + "/" + renamed + ".pfb");
            copyInstalled(name + ".afm", folder + "/" + renamed + ".afm");
        }
        return dropPath(folder);
    }

    // A small AFM file with the two names the headers are read for.
    QString writeAfm(const QString& relative, const QString& fontName,
                     const QString& familyName) const
    {
        QByteArray text = "StartFontMetrics 2.0\n";
        if (!fontName.isEmpty())
            text += "FontName " + fontName.toUtf8() + "\n";
        if (!familyName.isEmpty())
            text += "FamilyName " + familyName.toUtf8() + "\n";
        text += "EndFontMetrics\n";
        writeFile(dropPath(relative), text);
        return dropPath(relative);
    }

    // The work folders made in Documents so far, by name.
    QStringList workFolders() const
    {
        return QDir(sandbox.documents()).entryList({"tmp*"}, QDir::Dirs, QDir::Name);
    }

    TexSandbox sandbox;
    ScriptedUi ui;
};
