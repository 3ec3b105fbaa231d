#pragma once
// Holds one run of a system command (/bin/cp, /usr/bin/unzip...) at its start
// for as long as the test wants, as HeldTexProgram holds a TeX program: the
// product names these commands by absolute path, so the stand-in is put over
// that path by a bind mount in a mount namespace of the test's own (made
// once, private, so that nothing of it reaches the machine). A run whose
// arguments hold each of the words given (the sandbox's folder among them,
// so that no other test's command is held) marks that it started and waits
// for release(), then runs the real command; every other run goes straight
// on. With HeldRuns::FromScripts, a run that the test's process starts itself
// (the program's own, through QProcess) goes straight on as well: only one
// that a script the program handed over starts is held. The stand-in goes
// when the object does.
#include "platform/shq.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

// Which runs of the command a HeldCommand holds (see there).
enum class HeldRuns { All, FromScripts };

class HeldCommand {
public:
    HeldCommand(const QString& folder, const QString& command, const QStringList& words,
                HeldRuns runs = HeldRuns::All)
        : m_path(QFileInfo(command).canonicalFilePath()), m_held(folder + "/held"),
          m_released(folder + "/released")
    {
        const QString real = folder + "/real";
        const QString standIn = folder + "/stand-in";
        QDir().mkpath(folder);
        if (!ownMountNamespace() || m_path.isEmpty() || !QFile::copy(m_path, real) ||
            !writeStandIn(standIn, real, words, runs)) {
            ADD_FAILURE() << "cannot hold " << command.toStdString() << ": "
                          << std::strerror(errno);
            return;
        }
        if (::mount(QFile::encodeName(standIn).constData(), QFile::encodeName(m_path).constData(),
                    nullptr, MS_BIND, nullptr) != 0) {
            ADD_FAILURE() << "cannot put a stand-in over " << m_path.toStdString() << ": "
                          << std::strerror(errno);
            return;
        }
        m_mounted = true;
    }
    ~HeldCommand()
    {
        release();
        if (m_mounted)
            EXPECT_EQ(::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH), 0)
                << m_path.toStdString() << ": " << std::strerror(errno);
    }
    HeldCommand(const HeldCommand&) = delete;
    HeldCommand& operator=(const HeldCommand&) = delete;

    // Whether a command can be held here: the mount namespace of the test's
    // own needs root. A test that holds one skips without it, as the other
    // tests that need root do.
    static bool available() { return ownMountNamespace(); }

    // Whether the run has started and waits (or waited).
    bool held() const { return QFile::exists(m_held); }
    // Lets the held run go on, and every later one run straight away.
    void release() const
    {
        QFile file(m_released);
        if (!file.exists())
            EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << m_released.toStdString();
    }

private:
    // The test process's own mount namespace, whose mounts do not propagate
    // to the machine's: made once, by the thread that runs the tests (which
    // starts the product's processes).
    static bool ownMountNamespace()
    {
        static const bool made = ::unshare(CLONE_NEWNS) == 0 &&
                                 ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return made;
    }
    bool writeStandIn(const QString& path, const QString& real, const QStringList& words,
                      HeldRuns runs) const
    {
        QByteArray script = "#!/bin/sh\nif [ ! -e " + shq(m_released).toLocal8Bit() + " ]";
        if (runs == HeldRuns::FromScripts)
            script += " && [ \"$PPID\" -ne " + QByteArray::number(::getpid()) + " ]";
        for (const QString& word : words)
            script +=
                " && case \" $* \" in *" + shq(word).toLocal8Bit() + "*) true;; *) false;; esac";
        script += "; then\n    : >" + shq(m_held).toLocal8Bit() + "\n    until [ -e " +
                  shq(m_released).toLocal8Bit() + " ]; do sleep 0.02; done\nfi\nexec " +
                  shq(real).toLocal8Bit() + " \"$@\"\n";
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(script) == script.size() &&
               file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::ExeOther);
    }

    QString m_path; // the command's file, which the stand-in covers
    QString m_held;
    QString m_released;
    bool m_mounted = false;
};
