#pragma once
// The preferences store: one dictionary of settings for the whole process,
// keys compared without regard to case, loaded from "Kernwick Prefs" in the
// preferences folder at the first access and written back whole by Save.
#include <QString>
#include <QVariant>

namespace BPrefs {

// The value under key; an invalid QVariant when the key is absent.
QVariant Value(const QString& key);
// Stores the value in memory only, replacing any value under an equal key.
void setValue(const QString& key, const QVariant& value);
bool HasKey(const QString& key);
// Writes the whole store (with "app_vers") to a temporary file and renames it
// over the old one. A failed write keeps the old file, is reported to the user
// and returns false.
bool Save();

// The value read as a 32-bit integer (0 when absent), or as text ("" when absent).
int intValue(const QString& key);
QString textValue(const QString& key);

// The preferences file, whether or not it exists.
QString PrefsFile();
// The application's version packed into one integer.
qint32 AppVersionCode();
// The packing of AppVersionCode: non-release number in bits 0-7, stage (0 to 3)
// in bits 8-9, bit 10 set, revision from bit 11, minor from bit 17, major from bit 23.
qint32 versionCode(int major, int minor, int revision, int stage, int nonRelease);

// Forgets the loaded store, so that the next access loads the file again.
// For tests that start a fresh run.
void resetForTesting();

} // namespace BPrefs
