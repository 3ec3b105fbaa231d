#pragma once
// What the user is told when a job makes nothing in a folder (Documents)
// that users other than its owner may write to.
#include "platform/folderaccess.h"
#include "platform/textbytes.h"

#include <QString>

inline QString unsafeParentRefusal(const QString& parent)
{
    return "Nothing is made in " + Platform::nameShownApart(parent) +
           " for this job: another user could put a folder of their own in the place of what it "
           "makes there.\n\n" +
           Platform::unsafeFolderText(parent);
}
