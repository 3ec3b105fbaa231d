#pragma once
// Small copies of an installed URW Type 1 font and its AFM file (Debian's
// texlive-fonts-recommended), for the tests that read their names: the AFM's
// header and the metrics of its first character, the font's clear part.
#include <QByteArray>
#include <QString>
#include <optional>

// The AFM file of the Berry name (e.g. "uplr8a") cut down to its header and
// one character, its FontName line replaced by "FontName " + fontName, or
// removed when fontName is nullopt.
QByteArray smallUrwAfm(const QString& berryName, const std::optional<QByteArray>& fontName);
// The AFM's own FontName line left as it is.
QByteArray smallUrwAfm(const QString& berryName);
// The AFM with its FontName line replaced by fontNameLines as they stand
// (each with its line end; "" removes the line).
QByteArray smallUrwAfmWithLines(const QString& berryName, const QByteArray& fontNameLines);

// The PFB font of the Berry name cut down to its first segment, the clear
// part that declares the /FontName, followed by the end segment.
QByteArray smallUrwPfb(const QString& berryName);
// The same with an encoding vector of that many entries, a line each, put
// before the /FontName entry, which then stands as far into the clear part.
QByteArray smallUrwPfb(const QString& berryName, int encodingLines);
