#pragma once
// The last steps of every test document: the .tex file is written, pdflatex
// typesets it in its folder, and the PDF is opened in the user's viewer.
#include <QString>
#include <QStringList>

namespace Platform {
class WorkFolder;
}

namespace TestDocument {

// pdflatex's arguments for stem.tex: the name alone, no options.
QStringList pdflatexArguments(const QString& stem);
// The run as a command line, for the report of a failed run.
QString commandText(const QString& folder, const QString& stem);

// Runs pdflatex on stem.tex in folder and, when it succeeded, opens
// stem.pdf. A failed run is shown as a failed command is.
bool typesetAndOpen(const QString& folder, const QString& stem);
// The same in a folder made for the job: nothing is run there or opened from
// it once it is no longer that folder (the user is told).
bool typesetAndOpen(const Platform::WorkFolder& folder, const QString& stem);

} // namespace TestDocument
