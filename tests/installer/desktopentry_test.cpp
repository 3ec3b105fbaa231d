// The desktop entry that puts the installed program into the desktop's menu:
// written whole, or its failure returned, also when the disk fills part-way
// through the text.
#include "installer/desktopentry.h"
#include "tests/kit/filesizelimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(DesktopEntryTest, WrittenWholeOrTheFailureReturned)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.filePath(u"share/applications"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString entry = QDir(folder).filePath(Module1::kDesktopEntryName);
    const QString program = root.filePath(u"bin/kernwick"_s);
    const QString icon = root.filePath(u"kernwick.svg"_s);

    EXPECT_EQ(Module1::writeDesktopEntry(entry, program, icon), 0);
    EXPECT_EQ(contents(entry), Module1::desktopEntry(program, icon).toUtf8());
    ASSERT_TRUE(QFile::remove(entry));

    // Opening the entry succeeds; the text does not fit: the code says so,
    // and neither the entry nor a part of it stays.
    int code = 0;
    {
        const FileSizeLimit full(16);
        code = Module1::writeDesktopEntry(entry, program, icon);
    }
    EXPECT_EQ(code, EFBIG);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}
