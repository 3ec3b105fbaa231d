#pragma once
// The FontSite catalogue: the family nodes of the support files' two GNU info
// files ("fs500tex.info-1" and "-2"), and the name fix-ups that map a
// catalogue name to the CD's folder and the installed short name.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace FontSite {

// One family node.
struct Family {
    QString name;       // line 2, trimmed
    QString berry;      // the Berry family code at the end of the usage line
    bool pi = false;    // a symbol family ("\Pisymbol{...}" usage)
    QString shortName;  // the package named by the usage line
    QString properties; // the usage line and the description, lines joined with CR
};

// The family of a node (the text after one "File:"); nothing for a node too
// short to hold a usage line (fewer than six lines, line 5 blank, or a usage
// line too short to cut, before or after the blanks before its tail are
// trimmed).
std::optional<Family> parseNode(const QString& node);

// What the two files hold: the families in order (file 1 first), and the
// nodes skipped as too short (their name line, trimmed).
struct Catalogue {
    QList<Family> families;
    QStringList skipped;
};
// File 1 is read after "* Walbaum::" and the character after it; its nodes
// naming "Arnold" are left out. File 2 is read up to "* Menu:"; its last node
// before that is left out. Line ends of any kind are read as line feeds.
Catalogue readCatalogue(const QString& info1, const QString& info2);

// The names an installation uses for a catalogue name (compared without
// regard to case): the family's folder inside the CD's "Type 1" folder, and
// the short name (the installed folders and map file).
struct InstallNames {
    QString cdFolder;
    QString shortName;
    bool shortNameFixed = false; // differs from the package the catalogue names
};
InstallNames installNames(const Family& family);

} // namespace FontSite
