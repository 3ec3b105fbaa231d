#include "catalogue/fdtreewalk.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace FdTreeWalk {

namespace {

bool hasFdExtension(const char* name, std::size_t length, Qt::CaseSensitivity extensionCase)
{
    if (length < 3)
        return false;
    const char* extension = name + length - 3;
    return extensionCase == Qt::CaseSensitive ? std::equal(extension, extension + 3, ".fd")
                                              : strncasecmp(extension, ".fd", 3) == 0;
}

// Whether the entry is a folder itself (a link to one is not).
bool isFolder(const std::string& path, const dirent* entry)
{
    if (entry->d_type != DT_UNKNOWN)
        return entry->d_type == DT_DIR;
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Appends the matching paths below folder (a path of bytes) to found.
void walk(std::string& folder, Qt::CaseSensitivity extensionCase, QByteArrayList& found)
{
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return; // unreadable or gone: the rest of the tree is still walked
    const std::size_t folderLength = folder.size();
    while (const dirent* entry = ::readdir(directory)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        folder.append(1, '/').append(name);
        if (isFolder(folder, entry))
            walk(folder, extensionCase, found);
        else if (hasFdExtension(name, std::strlen(name), extensionCase))
            found.append(QByteArray(folder.data(), qsizetype(folder.size())));
        folder.resize(folderLength);
    }
    ::closedir(directory);
}

} // namespace

QStringList fdFiles(const QString& folder, Qt::CaseSensitivity extensionCase)
{
    if (folder.isEmpty())
        return {};
    std::string path = QFile::encodeName(folder).toStdString();
    QByteArrayList found;
    walk(path, extensionCase, found);
    std::sort(found.begin(), found.end());
    QStringList paths;
    paths.reserve(found.size());
    for (const QByteArray& bytes : std::as_const(found))
        paths << QFile::decodeName(bytes);
    return paths;
}

} // namespace FdTreeWalk
