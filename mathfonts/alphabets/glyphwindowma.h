#pragma once
// "Glyph adjustments" of the math alphabet window: the modal editor of one
// letter at a time (see GlyphEditorWindow), over the letter pictures of the
// job's master folder. Leaving a letter also takes its four adjustments into
// the opener's xx.
#include "mathfonts/glypheditorwindow.h"

#include <QPointer>

class MathAlphabetWin;

// No Q_OBJECT: the accessor function shares the class's name.
class glyphwindowMA : public GlyphEditorWindow {
public:
    glyphwindowMA();

    // Takes the folders from the math alphabet window and loads the markers.
    void Event_Open();
    // Loads the letter target from the master folder, its four cells of the
    // opener's glyph list and its measured metrics.
    void Drawpics() override;
    // Adds the moves of the letter shown to its cells of the glyph list and
    // takes the cells into xx.
    void Save() override;

protected:
    int rowCount() const override;
    void build() override;

private:
    QPointer<MathAlphabetWin> m_opener;
};

// The open editor, or a new one (not yet shown).
class glyphwindowMA* glyphwindowMA();
