#pragma once
// "Install" and "Test" of the fontinst installer: the TDS tree that Make
// built in the work folder is checked against the chosen tree, packed and
// unpacked there (with administrator rights and mktexlsr for the local tree),
// and the family's map is enabled with updmap-sys after a local installation
// with a system-wide update method, or with updmap-user after a personal one
// with the personal method. Every hand-over is awaited; the first failure is
// shown and ends the step.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class FontinstInstall {
public:
    // The install locations, in the order of the window's buttons.
    enum class Location { System, Personal, Other, Texlive };

    struct Hooks {
        // Replaces the status line's text.
        std::function<void(const QString& text)> status;
        // Lists the files that would be overwritten; true when the user confirms.
        std::function<bool(const QStringList& overwritten)> confirmOverwrite;
        // Runs the main window's refresh cycle.
        std::function<void()> refresh;
    };

    FontinstInstall(Location location, QString workFolder, QString family, Hooks hooks);

    // True after a completed installation.
    bool run();

    // The two commands that disable and enable the family's map, and the log
    // line that goes before them; none for a method and target that enable
    // no map. map is a plain map name.
    struct MapCommands {
        QString log;
        QStringList commands;
    };
    static std::optional<MapCommands> mapCommands(int method, Location location, const QString& map,
                                                  const QString& texbin);

private:
    bool chooseTarget();
    bool dryRun();
    bool transfer();
    void offerTdsRemoval();
    bool runMktexlsr();
    bool enableMap();

    Location m_location;
    QString m_work;
    QString m_tds;
    QString m_family;
    Hooks m_hooks;
    QString m_target;
};

// "Test": a sample sheet of the installed family, with the map file found
// below TEXMFVAR's fonts/map/dvips when it is the only one there, else the
// family's own.
void testFontinstFamily(const QString& prefix, const QString& family);
