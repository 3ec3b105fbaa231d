#pragma once
// A stand-in for the FontSite 500 CD and its TeX support files, made from URW
// fonts under FontSite's "5xx" names. Nothing of the commercial originals is
// used; the families are small and made up:
//   "Arrows X"      Pi family, code "ax" (URW Dingbats), CD folder "Arrows"
//   "Deanna Script" text family, code "ds", package "deanna" (URW Palladio
//                   roman and italic through virtual fonts), CD folder
//                   "Deanna Script & Swash"
//   "OCR"           text family, code "oc", package "ocr", CD folders
//                   "OCR B" and "OCR A" (files only, not typeset)
//   "Sample"        text family, code "sm", package "smpl" (catalogue only)
// The support root holds info/fs500tex.info-1 (a title node, the families
// after "* Walbaum::", an "Arnold" node and a node too short to parse),
// info/fs500tex.info-2 (one family, a last node and a menu), dvips/fs8r.enc,
// dvips/config/fs500tex.map (lines of several families in mixed case and a
// comment), the metric and virtual fonts, packages and .fd files. The CD copy
// holds "FontSite 500 CD.pdf" beside "Type 1/<family>/*.PFB" in capitals.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace FontSiteStandIn {

struct Layout {
    QString support; // the support root (holds "fonts")
    QString info1;   // its "info/fs500tex.info-1"
    QString info2;
    QString cd;      // the folder of "FontSite 500 CD.pdf"
    QString typeOne; // its "Type 1" folder
};

// Builds the stand-in below root ("root/fs500tex" and "root/FontSite 500").
// False, with the reason in error, when a step failed.
bool build(const QString& root, Layout* layout, QString* error = nullptr);

// One info node as the support files write it: the "File:" line, a blank
// line, the family name, an underline, a blank line, the usage line and the
// description lines.
QByteArray node(const QByteArray& name, const QByteArray& usage,
                const QByteArray& description = "A made-up family.");
// The two info files' texts; extra nodes go into the second file before its
// last node.
QByteArray info1Text();
QByteArray info2Text(const QList<QByteArray>& extraNodes = {});

// The map lines each family owns in fs500tex.map, as written there.
QByteArray mapText();

} // namespace FontSiteStandIn
