#pragma once
// The resolution of a chosen TFM to its base fonts: a virtual font is
// followed through the VPL of its VF file to the fonts it maps to, and a
// virtual font among those in turn, depth first. Each base font is listed
// once, where it is first met; each virtual font is followed once, so a
// virtual font that refers to itself, directly or through others, ends. The
// VPLs are made a depth at a time, so that one lookup finds the files of all
// the virtual fonts of that depth.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TfmResolver {
public:
    // Whether a name is a virtual font (the catalogue's answer).
    using VirtualTest = std::function<bool(const QString&)>;
    // For each of the virtual fonts named, the font names of its MAPFONT
    // entries, in order; none when its VPL cannot be made.
    using MappedFonts = std::function<QHash<QString, QStringList>(const QStringList&)>;

    TfmResolver(VirtualTest isVirtual, MappedFonts mappedFonts);

    struct Resolution {
        QStringList tfmbase; // the base fonts, in depth-first order of first appearance
        QStringList vfbase;  // the names the chosen virtual font maps to, duplicates kept
    };
    // The base fonts of name: itself when it is not a virtual font.
    Resolution resolve(const QString& name, bool isVirtual);

    // The work-folder form of MappedFonts: makes the VPLs with vftovp there
    // and reads their MAPFONT names.
    static MappedFonts fromWorkFolder(const QString& folder);

private:
    // Reads the MAPFONT names of name and of every virtual font it leads to,
    // one depth at a time.
    void loadMappedFonts(const QString& name);
    void getsourcetfms(const QString& name);

    VirtualTest m_isVirtual;
    MappedFonts m_mappedFonts;
    QHash<QString, QStringList> m_mapped; // each virtual font's MAPFONT names
    QStringList m_base;
    QSet<QString> m_followed; // the virtual fonts already followed
};
