#pragma once
// The check of a staged TDS tree's top level: hidden files and a misplaced
// ls-R are deleted, then each thing a TDS does not normally hold at its top
// is reported in turn and the user continues or cancels.
#include "platform/workfolder.h"

#include <QString>
#include <QStringList>
#include <functional>

class TdsCheck {
public:
    // Shows a report and returns when the user has answered it, leaving the
    // answer in the result variable: 1 "Continue", 0 "Cancel".
    using Report = std::function<void(const QString& text)>;

    // The work folders lie in documents; toplevel holds the folder names
    // allowed at the top of a tree; result is where report leaves its answer.
    TdsCheck(Platform::WorkFolder documents, const QStringList& toplevel, int& result,
             Report report);

    // Checks the work folder named name (which Module1::tmpfolder names);
    // true when the tree may be used, false when the user cancelled.
    bool run(const QString& name);

    // The privileged command that deletes the file named lsrName (an "ls-R"
    // in any case) in workFolder.
    static QString deleteLsrCommand(const QString& workFolder, const QString& lsrName);

private:
    bool tidyTopLevel();
    bool checkFolderNames(const QStringList& names);
    void deleteLsr(const QString& name);
    // Points Module1::tmpfolder at the named folder again, after the user may
    // have changed it; false, after telling the user, when documents is no
    // longer the folder checked.
    bool rereadWorkFolder();
    // Shows text; true for "Continue".
    bool ask(const QString& text);

    Platform::WorkFolder m_documents;
    QStringList m_toplevel;
    int& m_result;
    Report m_report;
    QString m_name;
};
