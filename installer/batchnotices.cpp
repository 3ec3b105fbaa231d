/*
 * Prints texts in the local encoding, flushing each log line so pipes get it promptly.
 */
#include "installer/batchnotices.h"

#include <cstdio>

void BatchNotices::show(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void BatchNotices::logged(const QString& line)
{
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}
