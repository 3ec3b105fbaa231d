#pragma once
// "Prepare" without a window: the encodings chosen, the fd/sty folder below
// TEXMFHOME, the script folder in the Documents folder and the scripts, one
// copy of the template per encoding.
#include "installers/opentype/otfinsttemplate.h"
#include "platform/workfolder.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace Otfinst {

// A field of the window, by its label, and its value as typed.
struct Field {
    QString label;
    QString value;
};
// The refusal of the first field that holds a control character, which a
// script cannot hold as typed (Python refuses a NUL in its source); "" when
// none does.
QString controlCharacterRefusal(const QList<Field>& fields);

// The encodings of the ticked boxes "OT1", "T1+TS1", "LY1", in script order.
QStringList encodingList(bool ot1, bool t1ts1, bool ly1);

// The fd/sty folder value of the copies: the field trimmed, "/" appended.
QString folderValue(const QString& field);

// Whether the folder is a family's own inside TEXMFHOME (splitFdStyFolder),
// so that its files may be removed (they are copied into a TDS tree later).
bool mayEmptyFdFolder(const QString& folder, const QString& texmfhome);
// Removes the plain files directly in folder; false when one stays.
bool removePlainFiles(const QString& folder);

// Makes "otfinst-" + berry + "-" + four random digits in parent, exclusively
// (another number while the name is taken), as a job's work folder: the
// user's alone whatever the umask, since the scripts in it are run, as root
// too, and never in a parent that others may write to, where another folder
// could take its place before they run (refusal says so). An empty path when
// it is not made.
Platform::WorkFolder makeScriptFolder(const Platform::WorkFolder& parent, const QString& berry,
                                      QString* refusal);

// Writes "otfinst" + k for each encoding k into folder, calling beforeEach
// with k just before; false with error set when one could not be written.
bool writeScripts(const QString& folder, const Template& tpl, const QStringList& encodings,
                  const CopyValues& values, const std::function<void(qsizetype)>& beforeEach,
                  QString* error);

// Makes the scripts "otfinst" + k, k from 0 to count - 1, in folder
// executable (755); false with error set at the first that failed.
bool makeScriptsExecutable(const QString& folder, qsizetype count, QString* error);

} // namespace Otfinst
