#pragma once

#include <QString>
#include <QStringList>

namespace Module1 {

class Notices;

// Where an installation run takes its files from and puts them.
struct InstallSetup {
    // The installer folder: the installer program, the program it installs,
    // the support files, img/ and TDS/.
    QString installerFolder;
    // The program goes to PREFIX/bin, the application folder is
    // PREFIX/share/kernwick, the desktop entry PREFIX/share/applications.
    QString prefix;
    // The home folder, written "~" in texts.
    QString home;
};

// The support files copied into the application folder, in this order.
extern const QStringList kSupportFiles;

enum class InstallOutcome {
    Finished,             // every step done
    FinishedWithFailures, // done, but a copy that does not end the run failed
    Ended,                // a failure ended the installer part-way
};

// The installation run: checks TeX Live, lays out the application folder,
// prepares TEXMFHOME, copies the TDS tree and keeps the log KWKInstall.txt.
InstallOutcome install(const InstallSetup& setup, Notices& notices);

// The default PREFIX: ~/.local.
QString defaultPrefix(const QString& home);

// The application folder below PREFIX.
QString applicationFolder(const QString& prefix);

} // namespace Module1
