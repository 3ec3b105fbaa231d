// What a drop hands on: only drops whose items are all local files are taken
// (a drag over the widget is accepted only then); a drop that mixes local
// files and remote addresses is refused whole.
#include "platform/filedrop.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>

TEST(FileDrop, ADropMixingLocalAndRemoteItemsIsRefusedWhole)
{
    const struct {
        const char* what;
        QList<QUrl> urls;
        QStringList paths;
    } cases[] = {
        {"local files",
         {QUrl::fromLocalFile("/a/x.pfb"), QUrl::fromLocalFile("/b")},
         {"/a/x.pfb", "/b"}},
        {"remote first", {QUrl("https://example.org/x.pfb"), QUrl::fromLocalFile("/a/x.pfb")}, {}},
        {"remote last", {QUrl::fromLocalFile("/a/x.pfb"), QUrl("ftp://example.org/y.afm")}, {}},
        {"no items", {}, {}},
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        EXPECT_EQ(FileDrop::localPaths(&data), c.paths) << c.what;
    }
    EXPECT_TRUE(FileDrop::localPaths(nullptr).isEmpty());
}
