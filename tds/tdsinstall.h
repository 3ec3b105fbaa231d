#pragma once
// "Install" on the Install tab: the tree staged in Module1::tmpfolder is
// checked against the tree of the chosen location, moved there (packed and
// unpacked when that cannot be: another file system, administrator rights),
// the work folder is offered for deletion, and the maps are enabled after an
// installation into the system or the permanent personal tree.
#include <QString>
#include <QStringList>
#include <functional>

class TdsInstall {
public:
    // The install locations, as the tab's buttons offer them.
    enum class Location { System, Personal, Other, Impermanent };

    struct Hooks {
        // Writes the tab's status line.
        std::function<void(const QString& text)> status;
        // Lists the files that would be overwritten; true when the user
        // confirms.
        std::function<bool(const QStringList& overwritten)> confirmOverwrite;
        // Runs the main window's refresh cycle, after the maps were enabled.
        std::function<void()> refresh;
    };

    // documents holds the work folders; notFontTDS says "Make TDS" found no
    // font material in the tree.
    TdsInstall(Location location, bool notFontTDS, QString documents, Hooks hooks);

    // Installs; true when the tree was installed, false when it stopped (the
    // user has been told why).
    bool run();

private:
    // The tree to install into, with or without administrator rights; false
    // when the user cancelled the choice.
    bool chooseTarget();
    bool dryRun();
    bool transfer();
    void offerDeletion() const;
    void enableMaps() const;

    Location m_location;
    bool m_notFontTDS;
    QString m_documents;
    Hooks m_hooks;
    QString m_work;
    QString m_target;
    bool m_privileged = false;
};
