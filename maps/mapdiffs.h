#pragma once
// The map differences between a copy of updmap.cfg and the distribution's:
// the comparison, the edits the user made to the lists, the difference files,
// the command chains that disable and enable maps, and the local tree's
// updmap.cfg that records the differences.
#include "maps/mapenabling.h"
#include "maps/updmapswitch.h"
#include "platform/chain.h"
#include "platform/workfolder.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace MapDiffs {

// A line whose first character is "M" or "m".
bool isMapLine(const QString& line);

// A map entry: its kind ("Map" or "MixedMap", written so) and a
// map file name that passed the one map-name check.
struct MapEntry {
    QString kind;
    QString name;
    QString line() const { return kind + u' ' + name; }
    bool operator==(const MapEntry&) const = default;
};

// The map lines of a list, parsed; lines that are map lines but do not parse
// (unknown kind, empty name, a name that is not plain) are refused. A
// trailing carriage return (a file from another machine) is dropped.
struct ParsedEntries {
    QList<MapEntry> entries;
    QStringList refused;
};
ParsedEntries parseMapLines(const QStringList& lines);
// The map file names of entries, in order.
QStringList entryNames(const QList<MapEntry>& entries);

// The message naming a refused line.
QString refusedLineMessage(const QString& line);

// What a copy of updmap.cfg changes, as updmap lists it ("--listmaps"): a
// copy lists only its changes, the distribution's copies the rest. Deletions
// are the maps the listing shows disabled by the copy; additions those it
// shows enabled by the copy whose line (compared whole, without regard to
// case) the distribution lacks. Each "Kind name", sorted.
struct Differences {
    QStringList deletions;
    QStringList additions;
};
Differences copyDifferences(const QList<Module1::ListedMap>& listed, const QString& copy,
                            const QStringList& distribution);

// What the user's edits of the two lists ask for: the lines to disable and to
// enable, in the order the lists give them.
struct EditedMaps {
    QStringList disable;
    QStringList enable;
};
EditedMaps editedMaps(const Differences& shown, const QStringList& deletions, bool deletionsEdited,
                      const QStringList& additions, bool additionsEdited);

// A difference file's bytes: every map line of the list followed by a line feed.
QByteArray differenceFile(const QStringList& lines);

// A preference path with its first "~" replaced by the home folder.
QString expandHome(const QString& value, const QString& home);

// How an enable names its entry: kind and file as two words, or "Kind=file".
using EnableForm = Module1::EnableForm;
// The chain of updmap commands, each after the one before succeeded, for a
// method (0 updmap-user, 1 "sudo -H updmap-sys", 2 "sudo updmap-sys",
// anything else no first commands); empty when there is no entry and run is
// false.
Platform::Chain switchChain(int method, const QList<MapEntry>& disable,
                            const QList<MapEntry>& enable, EnableForm form, bool run,
                            const QString& texbin);

// The lines of a text area: its own line breaks and the carriage returns it
// was filled with both end a line.
QStringList areaLines(QString text);

// A file's whole text; empty when it cannot be read.
QString fileText(const QString& path);

// The local tree's updmap.cfg after "Apply": the old file's option lines
// (first character d, L or p, any case), "#! " and each entry to disable,
// then each entry to enable.
QByteArray localUpdmapCfg(const QString& oldText, const QList<MapEntry>& disable,
                          const QList<MapEntry>& enable);

// The privileged steps that put the work copy, the file copy of the job's
// folder as the program wrote it, in place as texmflocal's
// web2c/updmap.cfg by a rename, readable by all (root reads it only out of
// folder, checked, once it has checked it to be that file), and update the
// tree's ls-R, so that kpathsea finds the file. The work copy is left to the
// caller, to remove with folder. Once the rename has begun, a Stop lets the
// rest run to its end; before, it leaves the old file.
Platform::Chain localConfigCommand(const Platform::WorkFolder& folder,
                                   const Platform::WrittenFile& copy, const QString& texmflocal,
                                   const QString& texbin);

} // namespace MapDiffs
