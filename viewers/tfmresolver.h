#pragma once
// The resolution of a chosen TFM to its base fonts: a virtual font is
// followed through the VPL of its VF file to the fonts it maps to, and a
// virtual font among those in turn, depth first. Each base font is listed
// once, where it is first met; each virtual font is followed once, so a
// virtual font that refers to itself, directly or through others, ends.
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TfmResolver {
public:
    // Whether a name is a virtual font (the catalogue's answer).
    using VirtualTest = std::function<bool(const QString&)>;
    // The font names of a virtual font's MAPFONT entries, in order; none when
    // its VPL cannot be made.
    using MappedFonts = std::function<QStringList(const QString&)>;

    TfmResolver(VirtualTest isVirtual, MappedFonts mappedFonts);

    struct Resolution {
        QStringList tfmbase; // the base fonts, in depth-first order of first appearance
        QStringList vfbase;  // the names the chosen virtual font maps to, duplicates kept
    };
    // The base fonts of name: itself when it is not a virtual font.
    Resolution resolve(const QString& name, bool isVirtual);

    // The work-folder form of MappedFonts: makes the VPL with vftovp there
    // and reads its MAPFONT names.
    static MappedFonts fromWorkFolder(const QString& folder);

private:
    void getsourcetfms(const QString& name);

    VirtualTest m_isVirtual;
    MappedFonts m_mappedFonts;
    QStringList m_base;
    QSet<QString> m_followed; // the virtual fonts already followed
};
