#pragma once

#include "installer/notices.h"

// Batch mode: the log's lines on standard output, messages on standard
// error, nothing waits and nothing is opened.
class BatchNotices : public Module1::Notices {
public:
    void show(const QString& text) override;
    void logged(const QString& line) override;
    void openLog(const QString&) override {}
};
