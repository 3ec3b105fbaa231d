#pragma once
// Makes one TeX program fail, for as long as the object lives: KERNWICK_TEXBIN
// names a folder inside the test's own where every program of the real
// folder is a link to it, except the one named, a script that prints a
// message on standard error and ends with status 3 (or the status given: 0
// makes a program that does nothing and says it succeeded).
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

class FailingTexProgram {
public:
    static constexpr int kStatus = 3;
    static constexpr const char* kMessage = "this updmap is broken";

    FailingTexProgram(const QString& folder, const QString& program, int status = kStatus)
        : m_old(qgetenv("KERNWICK_TEXBIN")), m_wasSet(qEnvironmentVariableIsSet("KERNWICK_TEXBIN"))
    {
        const QString real = Platform::texbin();
        QDir().mkpath(folder);
        for (const QString& name : QDir(real).entryList(QDir::Files | QDir::System)) {
            if (name != program)
                QFile::link(real + "/" + name, folder + "/" + name);
        }
        QFile script(folder + "/" + program);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\necho '") + kMessage + "' >&2\nexit " +
                     QByteArray::number(status) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KERNWICK_TEXBIN", folder.toLocal8Bit());
    }
    ~FailingTexProgram()
    {
        if (m_wasSet)
            qputenv("KERNWICK_TEXBIN", m_old);
        else
            qunsetenv("KERNWICK_TEXBIN");
    }
    FailingTexProgram(const FailingTexProgram&) = delete;
    FailingTexProgram& operator=(const FailingTexProgram&) = delete;

private:
    QByteArray m_old;
    bool m_wasSet;
};
