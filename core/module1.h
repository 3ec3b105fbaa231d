#pragma once
// The state that the whole program shares: text constants, the last shell
// run, the picture of the TeX installation, the map state, the staging state of
// an installation, the last file read and the job log. One of each for the
// process; the start-up scan sets the values, the tools read them.
#include "platform/chainscript.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

namespace Module1 {

// The outcome of a runner call: what the runners return, and what the old
// runner names mirror in Module1::sh.
struct Shell {
    int errorCode = 0;
    QString result;                 // the whole output, untrimmed
    bool stopped = false;           // the user stopped it (see Platform::ProcessResult::stopped)
    Platform::StopReport stop = {}; // after a stop: how far the run came
    bool notRun = false;            // no step ran (another job holds the trees): result says why

    bool ok() const { return errorCode == 0; }
    // The trimmed output of a run that ended with 0, "" otherwise.
    QString answer() const { return ok() ? result.trimmed() : QString(); }
};

// Text constants.
inline QString lf;  // line feed
inline QString cr;  // carriage return
inline QString tab; // tab
inline QString sq;  // apostrophe
inline QString dq;  // quotation mark

// The shell of the most recent runner call.
inline Shell sh;
// The exit status of the most recent privileged hand-over (doSudo): the
// commands' status, or 126/127 when they did not run at all.
inline int sudoStatus = 0;

// TeX environment.
inline QString homedir;
inline bool isadmin = false;
inline QString texliveyear;
inline QStringList texmf;                // the TEXMF search path, in search order
inline QStringList texmfnames;           // the eight tree variable names
inline QStringList texmflist;            // their paths, index for index
inline QMap<QString, QString> texmfdict; // variable name to path
inline QString texmfconfig;
inline QString texmfvar;
inline QString texmfhome;
inline QString texmfsysconfig;
inline QString texmfsysvar;
inline QString texmfmain;
inline QString texmflocal;
inline QString texmfdist;

// Derived from the preferences.
inline bool prefsflag = false; // this run began without "useadmin": a first run
inline QStringList sources;    // the fontname map files of "sourcemaps"
inline QString tfmfolder;      // where the font-file chooser starts

// Map state.
inline QString psfonts;
inline QStringList psfontslist;
inline bool psfontsalert = false;
inline bool hasPmaps = false;
inline QMap<QString, QString> mapdict;  // map file name to its path
inline QMap<QString, QString> mainconf; // lines beginning with "M", as keys
inline QStringList mainmaps;
inline bool hasPcfg = false;
inline QMap<QString, QString> userconf;
inline QStringList usermaps;
inline QStringList main_user;
inline QStringList user_main;

// Font database and Berry-name tables.
inline QString home;
inline QString appdir;
inline QSqlDatabase db;
inline QString widths;
inline std::array<QString, 6> variants;

// Staging state of an installation.
inline QString tmpfolder;
inline QStringList MapsFound;
inline bool HasPS = false;
inline bool HasMF = false;
inline bool HasTTF = false;
inline bool HasMap = false;
inline QStringList overwritten;
inline QStringList flist;
inline QStringList fitem;

// Buffers and the log.
inline QStringList lines;
inline QString logs;
inline std::unique_ptr<QFile> logtos; // the open job log; null while none is open
inline QString logfile;

// Other hand-over values.
inline std::optional<QMap<QString, QString>> fdDict; // absent until first built
inline QSqlDatabase mdb;
inline QVariant theresult;
inline bool UseAdmin = false;

} // namespace Module1
