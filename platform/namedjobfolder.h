#pragma once
// A job's folder of a fixed name in a folder that the gateway checked
// (jobParent): made by the program itself, or found and taken only when it
// is the user's own and nobody else may write to it. Either way it comes
// back as a handle that later steps check as they check a work folder's.
#include "platform/workfolder.h"

#include <QString>

namespace Platform {

// Makes the folder name (a plain name) in parent exclusively: anything that
// already has the name, a link included, is not used. The folder is the
// user's alone (0700), whatever the umask. Made only while parent is still
// the folder of its handle. An empty path when nothing was made, with
// refusal telling the user why.
WorkFolder makeNamedJobFolder(const WorkFolder& parent, const QString& name, QString* refusal);

// The folder name in parent as the user left it, or made as
// makeNamedJobFolder makes it when nothing has the name. A folder found is
// taken only when it is a folder (not a link) of the program's user that no
// other user may write to (othersMayWrite): what the job reads from it could
// otherwise be another user's. Its handle then is one of a folder checked
// (made false). An empty path when there is none to use, with refusal
// telling the user why.
WorkFolder ownNamedJobFolder(const WorkFolder& parent, const QString& name, QString* refusal);

// The path of name in folder, a handle these functions gave, as
// WorkFolder::checkedFilePath gives it, and only while folder's path still
// leads to it through no link: its parent's handle holds a path without
// links, so a path that now resolves elsewhere means that the folder was
// moved and a link put in place of a folder above it. Then the user is told
// where the folder lies now and that nothing in it is used, and "" returned.
QString checkedNamedFilePath(const WorkFolder& folder, const QString& name);

} // namespace Platform
