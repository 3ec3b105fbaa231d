#pragma once
// Makes a folder read-only for as long as the object lives: its mode takes
// writing away, and for root, whom a mode does not stop, it is made
// immutable (chattr +i) as well. made() says whether nobody can make a file
// in it now (a file system without immutable folders does not stop root).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder)
    {
        EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        if (::geteuid() == 0)
            m_immutable = chattr("+i");
        QFile probe(QDir(folder).filePath("kw-probe"));
        m_made = !probe.open(QIODevice::WriteOnly);
        if (!m_made)
            probe.remove();
    }
    ~ReadOnlyFolder()
    {
        if (m_immutable)
            EXPECT_TRUE(chattr("-i"));
        ::chmod(QFile::encodeName(m_folder).constData(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool made() const { return m_made; }

private:
    bool chattr(const char* flag) const
    {
        QProcess process;
        process.setStandardInputFile(QProcess::nullDevice());
        process.start("chattr", {flag, m_folder});
        return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString m_folder;
    bool m_immutable = false;
    bool m_made = false;
};
