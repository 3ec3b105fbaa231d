#pragma once
// Puts a stand-in in the place of one TeX program, for as long as the object
// lives: KERNWICK_TEXBIN names a folder inside the test's own where every
// program of the real folder is a link to it, except the one named, a shell
// script with the body given.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

class TexProgramStandIn {
public:
    TexProgramStandIn(const QString& folder, const QString& program, const QByteArray& script)
        : m_old(qgetenv("KERNWICK_TEXBIN")), m_wasSet(qEnvironmentVariableIsSet("KERNWICK_TEXBIN"))
    {
        const QString real = Platform::texbin();
        QDir().mkpath(folder);
        for (const QString& name : QDir(real).entryList(QDir::Files | QDir::System)) {
            if (name != program)
                QFile::link(real + "/" + name, folder + "/" + name);
        }
        QFile file(folder + "/" + program);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("KERNWICK_TEXBIN", folder.toLocal8Bit());
    }
    ~TexProgramStandIn()
    {
        if (m_wasSet)
            qputenv("KERNWICK_TEXBIN", m_old);
        else
            qunsetenv("KERNWICK_TEXBIN");
    }
    TexProgramStandIn(const TexProgramStandIn&) = delete;
    TexProgramStandIn& operator=(const TexProgramStandIn&) = delete;

private:
    QByteArray m_old;
    bool m_wasSet;
};
