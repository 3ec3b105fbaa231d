#pragma once
// The home folder and the tree variables of Module1 as kpsewhich reports them
// inside a TeX sandbox (the start-up scan is not run); the values before are
// put back when the object goes.
#include "core/module1.h"
#include "platform/paths.h"
#include "tests/kit/texsandbox.h"

#include <QString>
#include <QStringList>
#include <array>
#include <utility>

class SandboxTrees {
public:
    SandboxTrees()
    {
        for (auto& [variable, name] : m_trees) {
            m_saved << *variable;
            *variable = kpseVarValue(name);
        }
        m_savedHome = Module1::homedir;
        Module1::homedir = Platform::homeFolder();
    }
    ~SandboxTrees()
    {
        for (qsizetype i = 0; i < m_saved.size(); ++i)
            *m_trees[std::size_t(i)].first = m_saved.at(i);
        Module1::homedir = m_savedHome;
    }
    SandboxTrees(const SandboxTrees&) = delete;
    SandboxTrees& operator=(const SandboxTrees&) = delete;

    static QString kpseVarValue(const char* name)
    {
        return TexSandbox::kpsewhich({QStringLiteral("-var-value=") + name});
    }

private:
    const std::array<std::pair<QString*, const char*>, 7> m_trees{{
        {&Module1::texmfvar, "TEXMFVAR"},
        {&Module1::texmfconfig, "TEXMFCONFIG"},
        {&Module1::texmfhome, "TEXMFHOME"},
        {&Module1::texmfsysvar, "TEXMFSYSVAR"},
        {&Module1::texmfsysconfig, "TEXMFSYSCONFIG"},
        {&Module1::texmflocal, "TEXMFLOCAL"},
        {&Module1::texmfdist, "TEXMFDIST"},
    }};
    QStringList m_saved;
    QString m_savedHome;
};
