#pragma once
// The letter pictures of a math alphabet job: the documents that latex
// typesets in the work folder with the new package, and the 52 pictures that
// dvipng makes of "gl.tex" for the glyph editor, moved into the master
// folder's "imgs" as "gl1.png" to "gl52.png" (picture n shows row n - 1).
#include "mathfonts/alphabets/letterjob.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Alphabets {

inline constexpr int kGlyphDpi = 1440;

// "gl.tex": each letter, "A" to "Z" and then "a" to "z", on a page of its own
// in the kind's math alphabet under a dot accent.
QByteArray glyphDocument(const QString& package, int kind);
// "glt.tex": each letter on two pages, alone and then behind a hairline rule
// whose left edge stands 6 bp left of the letter's origin.
QByteArray measuringDocument(const QString& package, int kind);

enum class GlyphImages {
    Made,
    NotStarted, // nothing ran; the reason was shown
    Failed,     // a program or the move failed, after it was shown
};

// Typesets "gl.tex" in the job's work folder and moves exactly its 52
// pictures into imgs, which is made when missing.
GlyphImages makeGlyphImages(const LetterJob& job, const QString& imgs);

} // namespace Alphabets
