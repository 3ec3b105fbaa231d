#pragma once
// The window "Find All Duplicate File Names": "Go" searches the trees for
// file names that a tree of lower index holds too and writes the findings to
// a report in the Documents folder; "Show report" opens it in the text window
// with its path-line menu. The search runs on a worker thread, so the window
// keeps drawing its progress and takes input meanwhile; closing the window
// stops it, and an unfinished report is never written.
#include "catalogue/duplicatesearch.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

class ElidedLabel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QThread;

// No Q_OBJECT: the accessor function shares the class's name.
class DuplicatesWindow : public QDialog {
public:
    DuplicatesWindow();
    ~DuplicatesWindow() override;

    QStringList types; // the catalogued extensions
    QString dupsfile;  // the report of the last search

    QLabel* StaticText1 = nullptr;       // introduction
    QPushButton* PushButton1 = nullptr;  // "Cancel"
    QPushButton* PushButton2 = nullptr;  // "Go"
    QPlainTextEdit* TextArea1 = nullptr; // per-tree counts and progress
    QLineEdit* TextField1 = nullptr;     // the status line
    ElidedLabel* StaticText2 = nullptr;  // where the report goes
    QPushButton* PushButton3 = nullptr;  // "Show report"

    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void Event_Open();
    // Starts a search; "Go" stays disabled until it has ended.
    void init();

    // Whether a search is running (its end not yet shown).
    bool searching() const { return m_worker != nullptr; }

private:
    class Relay;

    void CreateControls();
    void searchEnded(const DuplicateSearch::Outcome& outcome);
    // Stops a running search and waits for its thread.
    void stopSearch();

    std::unique_ptr<Relay> m_relay;
    std::unique_ptr<QThread> m_worker;
    std::atomic_bool m_stop{false};
};

// The open duplicates window, or a new one.
DuplicatesWindow* DuplicatesWindow();
