#pragma once
// The master folder's "settings" of a math alphabet job: eight key=value
// lines identified by position (base TFM name and path, new font and package
// names, kind, spacing amount, spacing method, spacing switch).
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Alphabets {

struct Settings {
    QString tfmName;           // "srctfmname=": the base TFM without ".tfm"
    QString tfmPath;           // "srctfmpath=": where kpsewhich found it
    QString fontName;          // "newtfm="
    QString styName;           // "newsty="
    int kind = 0;              // "kind=": 0 to 3
    QString spacing;           // "spacing=": the spacing amount as typed
    int spacingMethod = 0;     // "spacingmethod=": 0 to 2
    bool spacingActive = true; // "spacingactive=": the spacing controls were enabled
};

// The settings that lines restore over kept (the window's values before the
// load). A missing line, or one without "=", keeps the kept text; a kind or
// method out of range, missing or not a number is 0; a spacing of 0 keeps
// the kept amount; without a spacing switch the controls are enabled only
// when the master folder has no "adjustments".
Settings parseSettings(const QStringList& lines, const Settings& kept, bool hasAdjustments);

// The eight lines, each ending with a line feed.
QByteArray formatSettings(const Settings& settings);

} // namespace Alphabets
