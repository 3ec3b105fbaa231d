#pragma once

#include "installer/notices.h"

class QWidget;

// The window's notices: a modal message box each, the log opened with the
// desktop's viewer.
class MessageBoxNotices : public Module1::Notices {
public:
    explicit MessageBoxNotices(QWidget* parent) : m_parent(parent) {}
    void show(const QString& text) override;
    void openLog(const QString& path) override;

private:
    QWidget* m_parent;
};
