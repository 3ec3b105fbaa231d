#include "core/bprefs.h"

#include "core/bdict.h"
#include "core/bdictionary.h"
#include "core/bigendianreader.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <optional>

using namespace Qt::StringLiterals;

namespace BPrefs {

namespace {

// The file header: magic, version, flags.
constexpr char kMagic[] = "BPrefs";
constexpr qsizetype kMagicLength = 6;
constexpr qint16 kVersion = 256;
// A payload in a form this program neither writes nor reads.
constexpr quint8 kFlagUnreadable = 128;

constexpr int kReleaseStage = 3;
constexpr int kNonReleaseNumber = 0;

std::optional<BDict> store; // not loaded until the first access

// The store held in the file's bytes; empty when the bytes are not a store
// this program can read.
BDict decodeFile(const QByteArray& data, QString* error)
{
    BigEndianReader reader(data);
    const QByteArray magic = reader.bytes(kMagicLength, "magic");
    const qint16 version = reader.i16("version");
    const quint8 flags = reader.u8("flags");
    if (!reader.ok()) {
        *error = reader.error();
        return {};
    }
    if (magic != QByteArrayView(kMagic, kMagicLength) || version < kVersion ||
        flags == kFlagUnreadable) {
        *error = u"not a preferences file of a known version or form"_s;
        return {};
    }
    return BDictionary::Convert(reader.rest(), error).value_or(BDict());
}

// The last save failure shown: the same failure is shown once, however
// often the store is saved.
QString reportedFailure;

// A file that cannot be read is kept beside itself before the next save
// replaces it, and the user is told once.
void keepDamagedFile(const QString& path, const QString& error)
{
    const QString copy = path + u".damaged"_s;
    QFile::remove(copy);
    const bool kept = QFile::copy(path, copy);
    Ui::message(u"Your preferences file "_s + path + u" could not be read ("_s + error +
                u"); the default settings are used. "_s +
                (kept ? u"A copy of the file was kept as "_s + copy + u'.'
                      : u"No copy of it could be kept."_s));
}

// Loads the store on the first access. A missing, unreadable or damaged file
// gives an empty store; the next save replaces it.
BDict& prefs()
{
    if (store)
        return *store;
    store.emplace();
    QFile file(PrefsFile());
    // Nothing to read; a folder in the file's place is reported by the save.
    if (!QFileInfo(file.fileName()).isFile())
        return *store;
    QString error;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    else
        *store = decodeFile(file.readAll(), &error);
    if (!error.isEmpty())
        keepDamagedFile(file.fileName(), error);
    return *store;
}

QByteArray fileHeader()
{
    QByteArray header(kMagic, kMagicLength);
    const qint16 version = qToBigEndian(kVersion);
    header.append(reinterpret_cast<const char*>(&version), sizeof version);
    header.append('\0'); // flags
    return header;
}

} // namespace

QVariant Value(const QString& key)
{
    return prefs().value(key);
}

void setValue(const QString& key, const QVariant& value)
{
    prefs().insert(key, value);
}

bool HasKey(const QString& key)
{
    return prefs().contains(key);
}

bool Save()
{
    BDict& dict = prefs();
    dict.insert(u"app_vers"_s, AppVersionCode());
    const QString path = PrefsFile();
    QString error;
    if (!Platform::writeFileAtomically(path, fileHeader() + BDictionary::Convert(dict), &error)) {
        const QString failure = u"Could not save the preferences file "_s + path + u": "_s + error;
        if (failure != reportedFailure)
            Ui::message(failure);
        reportedFailure = failure;
        return false;
    }
    reportedFailure.clear();
    return true;
}

int intValue(const QString& key)
{
    return Value(key).toInt();
}

QString textValue(const QString& key)
{
    const QVariant value = Value(key);
    if (value.metaType() == QMetaType::fromType<BText>())
        return value.value<BText>().text();
    if (value.metaType() == QMetaType::fromType<BFileItem>())
        return value.value<BFileItem>().path;
    return value.toString();
}

QString PrefsFile()
{
    return QDir(Platform::preferencesFolder()).filePath(u"Kernwick Prefs"_s);
}

qint32 versionCode(int major, int minor, int revision, int stage, int nonRelease)
{
    return ((((major * 64 + minor) * 64 + revision) * 2 + 1) * 4 + stage) * 256 + nonRelease;
}

qint32 AppVersionCode()
{
    return versionCode(KERNWICK_VERSION_MAJOR, KERNWICK_VERSION_MINOR, KERNWICK_VERSION_PATCH,
                       kReleaseStage, kNonReleaseNumber);
}

void resetForTesting()
{
    store.reset();
    reportedFailure.clear();
}

} // namespace BPrefs
