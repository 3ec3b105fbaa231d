#include "installer/messageboxnotices.h"

#include <QMessageBox>
#include <QProcess>

using namespace Qt::StringLiterals;

void MessageBoxNotices::show(const QString& text)
{
    QMessageBox::information(m_parent, u"Kernwick Installer"_s, text);
}

// The log is shown when a viewer is there; a failure to open it is ignored.
void MessageBoxNotices::openLog(const QString& path)
{
    QProcess::startDetached(u"xdg-open"_s, {path});
}
