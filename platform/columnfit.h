#pragma once
// Shares a list's width among its columns. The designed percentages hold while
// every column's text fits its share; a column whose text needs more takes it
// from the columns with room to spare, and when the width is too small for
// every text, the columns that fit keep what they need and the others share the
// rest by their percentages.
#include <QList>

namespace Platform {

// needed: the width the widest text of each column needs; percents: each
// column's designed share (same length). The widths returned add up to
// available.
QList<int> fitColumns(const QList<int>& needed, const QList<double>& percents, int available);

} // namespace Platform
