#include "platform/columnfit.h"

#include <cmath>
#include <numeric>

namespace Platform {

namespace {

// Whole widths that add up to the rounded sum of widths: rounding the running
// sum keeps a column of whole width exactly as it is.
QList<int> rounded(const QList<double>& widths)
{
    QList<int> result;
    double sum = 0;
    long previous = 0;
    for (const double width : widths) {
        sum += width;
        const long next = std::lround(sum);
        result.append(int(next - previous));
        previous = next;
    }
    return result;
}

// Shares room among the columns marked open by their weights (equally when
// they all weigh nothing).
void share(QList<double>& widths, const QList<bool>& open, const QList<double>& weights,
           double room)
{
    double total = 0;
    int count = 0;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (open[i]) {
            total += weights[i];
            ++count;
        }
    }
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (open[i])
            widths[i] = total > 0 ? room * weights[i] / total : room / count;
    }
}

} // namespace

QList<int> fitColumns(const QList<int>& needed, const QList<double>& percents, int available)
{
    const qsizetype n = needed.size();
    QList<double> widths(n, 0.0);
    if (n == 0 || available <= 0)
        return rounded(widths);
    share(widths, QList<bool>(n, true), percents, available);

    const double totalNeeded = std::accumulate(needed.begin(), needed.end(), 0.0);
    if (totalNeeded <= available) {
        // Every text fits: the columns short of room take it from those with
        // room to spare, in proportion to what each can spare.
        double missing = 0;
        double spare = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (needed[i] > widths[i])
                missing += needed[i] - widths[i];
            else
                spare += widths[i] - needed[i];
        }
        if (missing == 0)
            return rounded(widths);
        for (qsizetype i = 0; i < n; ++i) {
            if (needed[i] > widths[i])
                widths[i] = needed[i];
            else
                widths[i] -= missing * (widths[i] - needed[i]) / spare;
        }
        return rounded(widths);
    }

    // Too narrow for every text: a column whose text fits its share of the
    // room keeps only what it needs, which leaves more for the others; repeat
    // until none is left that fits.
    QList<bool> open(n, true);
    double room = available;
    for (bool fixedOne = true; fixedOne;) {
        fixedOne = false;
        share(widths, open, percents, room);
        for (qsizetype i = 0; i < n; ++i) {
            if (open[i] && needed[i] <= widths[i]) {
                widths[i] = needed[i];
                room -= needed[i];
                open[i] = false;
                fixedOne = true;
            }
        }
    }
    return rounded(widths);
}

} // namespace Platform
