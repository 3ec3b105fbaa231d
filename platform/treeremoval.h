#pragma once
// Removing a folder with everything in it inside the program, as "rm -rf"
// does: each folder is opened by name in its parent, never through a link,
// so a link inside, or one put in a folder's place meanwhile, is removed as
// a link and what it points to is left alone.
#include <QString>

namespace Platform {

// Removes folder and all it holds; a named folder that is a link is not
// followed (and not removed). True when it is gone.
bool removeTree(const QString& folder);

} // namespace Platform
