#include "platform/atomicfile.h"

#include <QSaveFile>

namespace Platform {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    return writeFileAtomically(
        path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); }, error);
}

bool writeFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer,
                         QString* error)
{
    QSaveFile file(path);
    // An error of the last buffered write shows only in flush(): commit() alone
    // would put a cut file in place. A file not committed is discarded.
    const bool written =
        file.open(QIODevice::WriteOnly) && writer(file) && file.flush() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

} // namespace Platform
