// Documents is reached for writing only through the gateway
// (platform/workfolder), which hands it out as a checked handle. Its plain
// path (Platform::documentsFolder) serves dialogs' starting folders and texts;
// every other place that takes it is named below with why it may. A new
// place fails the test: code that writes in Documents asks the gateway.
#include "tests/kit/testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

// What names Documents' path: the platform's function, Qt's location, or
// the folder's name spelt out.
const QRegularExpression
    kDocumentsPath(QStringLiteral(R"(documentsFolder\(\)|DocumentsLocation|"[^"\n]*/Documents\b)"));

// The gateway and the function itself.
const QStringList kGateway{"platform/paths.cpp", "platform/paths.h", "platform/workfolder.cpp",
                           "platform/workfolder.h"};

// Each source outside the gateway that takes the path, how often, and why.
const QMap<QString, int> kAllowed{
    // A dialog's starting folder.
    {"installers/opentype/minionproinstall.cpp", 2}, // and whether Documents is there yet
    {"installers/fontinst/fontinstinstall.cpp", 1},
    {"removal/removalplan.cpp", 1},
    // Texts shown to the user, and the reading of the preferences.
    {"core/maintenance.cpp", 1},
    {"core/readprefs.cpp", 1},
    {"core/texenv.cpp", 1},
    {"mathfonts/mathtime/mathtimebuild.cpp", 1},
};

// How often each source below root names Documents' path, by its path
// relative to root; the build folders and the tests left out.
QMap<QString, int> documentsPathUses(const QString& root)
{
    static const QRegularExpression leftOut(QStringLiteral(R"(^(build[^/]*|tests|\.[^/]*)/)"));
    QMap<QString, int> uses;
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = QDir(root).relativeFilePath(it.next());
        if (leftOut.match(relative).hasMatch() || kGateway.contains(relative))
            continue;
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << relative.toStdString();
            continue;
        }
        int count = 0;
        for (auto m = kDocumentsPath.globalMatch(QString::fromUtf8(file.readAll())); m.hasNext();
             m.next())
            ++count;
        if (count > 0)
            uses.insert(relative, count);
    }
    return uses;
}

} // namespace

TEST(DocumentsBypass, OnlyTheGatewayHandsOutDocumentsForWriting)
{
    const QString root = QDir(fixturePath({}) + "/../..").canonicalPath();
    ASSERT_TRUE(QFileInfo::exists(root + "/platform/workfolder.cpp")) << root.toStdString();
    const QMap<QString, int> uses = documentsPathUses(root);
    for (auto it = uses.cbegin(); it != uses.cend(); ++it)
        EXPECT_EQ(it.value(), kAllowed.value(it.key()))
            << it.key().toStdString()
            << " takes Documents' path: a job writes there through the gateway "
               "(Platform::documents, makeDocumentsJobFolder); a dialog or a text joins the list";
    // A use gone from the list's source is taken off the list.
    for (auto it = kAllowed.cbegin(); it != kAllowed.cend(); ++it)
        EXPECT_EQ(uses.value(it.key()), it.value()) << it.key().toStdString();
}
