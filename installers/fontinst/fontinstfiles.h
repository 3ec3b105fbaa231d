#pragma once
// The files the fontinst installer window holds for one family: what its
// intake took, sorted by extension into parallel lists of base names and
// paths, and the Berry names that "Process" gives them.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct FontinstFiles {
    QStringList ylist; // AFM files: base names (file name less ".afm")
    QStringList yitem; // their paths
    QStringList blist; // Type 1 fonts: base names
    QStringList bitem;
    QList<bool> bIspfa; // true for a ".pfa" font
    QStringList tlist;  // TFM files: base names
    QStringList titem;
    QSet<QString> pathlist; // every file met, taken or refused
    QString FirstPF;        // the first font file taken in the window's life

    QStringList bblist; // Berry names of the fonts, parallel to blist
    QStringList yylist; // Berry names of the AFM files, parallel to ylist
};
