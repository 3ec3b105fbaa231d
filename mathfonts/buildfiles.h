#pragma once
// What both math font builds share: the outcome of a build, and reading and
// writing the files of the master and work folders with a message for the
// user when a write fails.
#include "platform/workfolder.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace MathFonts {

struct BuildOutcome {
    bool finished = false;           // everything the build makes is made
    QString message;                 // why not, for the user; "" when a tool's failure was shown
    Platform::WorkFolder workFolder; // the new work folder, once made

    // A build that ended early with message, after making workFolder (if any).
    static BuildOutcome stopped(const QString& message, const Platform::WorkFolder& workFolder = {})
    {
        return {false, message, workFolder};
    }
};

// Writes text to path atomically; false, with "Unable to write", the path
// and the reason in message, when it failed.
bool writeBuildFile(const QString& path, const QByteArray& text, QString* message);

// The whole file; empty when it cannot be read.
QByteArray readBuildFile(const QString& path);
// The whole file name of a build's work folder, read through
// Platform::openJobFile; nullopt, with message telling why, when it cannot
// be read.
std::optional<QByteArray> readWorkFile(const Platform::WorkFolder& folder, const QString& name,
                                       QString* message);

} // namespace MathFonts
