#pragma once
// "Test" without a window: the arguments of the sample sheet of the family
// the scripts made.
#include <QString>

namespace Otfinst {

struct SheetArguments {
    QString berry;
    QString package;  // "" when the map file name had to be made up
    QString mapfile;  // "" once the family's map is enabled
    int encoding = 0; // 0 OT1, 1 T1, 2 LY1
    QString error;    // why no sheet is made
};

// The fields as typed, whether the map is enabled, TEXMFVAR, and the ticks of
// the encoding boxes "OT1", "T1+TS1", "LY1".
SheetArguments sheetArguments(const QString& berry, const QString& fdField, const QString& vendor,
                              bool installed, const QString& texmfvar, bool ot1, bool t1ts1,
                              bool ly1);

} // namespace Otfinst
