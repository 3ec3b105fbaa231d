#pragma once
// Four small trees in a temporary folder for the duplicate search: the
// distribution and local trees get an ls-R written as mktexlsr writes it (the
// output of "ls -R" in the tree, in the C locale, after its banner and "./:"),
// the personal and variable trees stay plain folders. Report texts in the
// fixtures name the trees {DIST}, {LOCAL}, {HOME} and {VAR}.
#include "catalogue/duplicatecatalogue.h"
#include "platform/process.h"
#include "platform/shq.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>

class DuplicateTrees {
public:
    static constexpr std::array<const char*, DuplicateCatalogue::kTreeCount> kFolders{
        "dist", "local", "home", "var"};
    static constexpr std::array<const char*, DuplicateCatalogue::kTreeCount> kPlaceholders{
        "{DIST}", "{LOCAL}", "{HOME}", "{VAR}"};

    DuplicateTrees()
    {
        for (const char* folder : kFolders)
            QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
    }

    QString root() const { return m_dir.path(); }
    QString path(int tree) const
    {
        return m_dir.path() + QLatin1Char('/') +
               QString::fromLatin1(kFolders.at(std::size_t(tree)));
    }
    // The search's folders of each tree: one each.
    std::array<QStringList, DuplicateCatalogue::kTreeCount> paths() const
    {
        return {QStringList{path(0)}, {path(1)}, {path(2)}, {path(3)}};
    }

    // Makes the file at relativePath in tree (a folder when it ends in "/").
    void add(int tree, const QString& relativePath) const
    {
        const QString full = path(tree) + QLatin1Char('/') + relativePath;
        if (relativePath.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(full));
            return;
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void add(int tree, const QStringList& relativePaths) const
    {
        for (const QString& relativePath : relativePaths)
            add(tree, relativePath);
    }

    // Writes the tree's ls-R from what the tree holds now.
    void index(int tree) const { indexFolder(path(tree)); }
    // The same for a tree in any folder.
    static void indexFolder(const QString& folder)
    {
        const Platform::ProcessResult listing =
            Platform::runShell(Platform::Chain::cut("cd " + shq(folder) + " && LC_ALL=C ls -R"));
        ASSERT_EQ(listing.exitCode, 0) << listing.output.constData();
        QFile lsr(folder + QStringLiteral("/ls-R"));
        ASSERT_TRUE(lsr.open(QIODevice::WriteOnly));
        lsr.write("% ls-R -- filename database for kpathsea; do not change this line.\n./:\n" +
                  listing.output);
    }

    // text with the placeholders replaced by the tree paths.
    QString expand(QString text) const
    {
        for (int tree = 0; tree < DuplicateCatalogue::kTreeCount; ++tree)
            text.replace(QString::fromLatin1(kPlaceholders.at(std::size_t(tree))), path(tree));
        return text;
    }

private:
    QTemporaryDir m_dir;
};
