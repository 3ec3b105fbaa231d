#pragma once
// What another process of the user may put at the name of a file that root is
// to read from a job's folder, while sudo or pkexec asks for the password:
// another file (another device and inode, with other bytes), a link to a file
// that only root may read, or a FIFO, which a reader that opens it waits on.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

enum class Replacement { AnotherFile, LinkToRootOnly, Fifo };

struct ReplacementRow {
    const char* what;
    Replacement kind;
};
inline constexpr ReplacementRow kReplacements[] = {
    {"another file", Replacement::AnotherFile},
    {"a link to a file only root may read", Replacement::LinkToRootOnly},
    {"a FIFO", Replacement::Fifo},
};

// Puts kind in the place of the file at path, which is kept beside it as
// path + "-written" (so that its inode stays taken): another file holding
// bytes, a link to rootOnly (made 0600, holding bytes) or a FIFO.
inline void replaceFile(const QString& path, Replacement kind, const QByteArray& bytes,
                        const QString& rootOnly)
{
    QFile::remove(path + "-written");
    ASSERT_TRUE(QFile::rename(path, path + "-written")) << path.toStdString();
    const auto write = [&bytes](const QString& file, int mode) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        ASSERT_EQ(out.write(bytes), bytes.size());
        out.close();
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
    };
    switch (kind) {
    case Replacement::AnotherFile:
        write(path, 0600);
        break;
    case Replacement::LinkToRootOnly:
        write(rootOnly, 0600);
        ASSERT_TRUE(QFile::link(rootOnly, path));
        break;
    case Replacement::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    }
}
