#pragma once
// Berry font names (ptmr8t, pplri8t): taking a name apart into its supplier,
// typeface, weight, variant, encoding and design-size codes, naming each code
// from the font database, and the encoding clause of a metric name.
#include "core/bdict.h"

#include <QString>

// What the parse found, under the keys "OK", "orig", "size", "SupplierCode",
// "Supplier", "FamilyCode", "Family", "Remarks", "WeightCode", "Weight",
// "vlist", "Encoding", "endvalues", "vr", "vrv" and "ErrorMsg", in the order
// they were set. Every value is text except "vr" and "vrv" (QStringList).
using BerryNameRecord = BDict;

namespace Module1 {

// Parses name into record, which the caller passes empty. Never fails: "OK"
// is "Y" when the name was understood, else "N" with the reason in "ErrorMsg"
// (and the keys set before the parse stopped).
void parseBerryName(const QString& name, BerryNameRecord& record);

// Whether the first character is one of "0" to "9".
bool isdigit(const QString& text);

// The names of a weight letter joined by tabs ("r": "Regular\tRoman\tNormal");
// "" for a character that is no weight letter.
QString getWeight(const QString& letter);

// The encoding clause of a font name, with its leading blank (" encoding t1"),
// or "".
QString getenc(const QString& name);

} // namespace Module1
