#pragma once
// updmap-sys's output for the machine's TeX installation, made once and
// copied into each sandbox: the run takes seconds and grows with the fonts
// installed, and every test process would repeat it.
//
// The template lies in a cache folder shared by the test processes (ctest
// passes it in KERNWICK_TEST_CACHE). Its name is a key made of what
// updmap-sys reads: the configuration files, the file databases (ls-R) of
// the machine's trees and the program itself, so a change of the
// installation or its configuration makes a new template. The first process
// that needs one makes it under a lock, in its own sandbox; the others wait
// for the lock and copy it.
#include <QString>

#include <functional>

class MapTemplate {
public:
    // sandboxRoot: left out of the key (each sandbox's own trees are new).
    MapTemplate(const QString& cacheFolder, const QString& sandboxRoot);

    // Gives the sandbox's TEXMFSYSVAR and TEXMFSYSCONFIG (the folders
    // updmap-sys writes) their state after the run, running it with
    // runUpdmap when no template exists yet. False, with a test failure, when
    // neither worked.
    bool fill(const QString& texmfsysvar, const QString& texmfsysconfig,
              const std::function<bool()>& runUpdmap) const;

    QString folder() const { return m_folder; } // the template of this installation

private:
    QString m_folder;
};
