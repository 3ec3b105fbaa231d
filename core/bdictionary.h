#pragma once
// The typed big-endian encoding of the preferences file. Every value is a
// block: a 16-bit type code and the value's data; a block's length comes from
// the dictionary that holds it or from the end of the enclosing data.
//
// Values map to QVariant kinds: qint32 (int), double, QDateTime (local time,
// whole seconds), QString (UTF-8 text), BText (text in another or no
// encoding), bool, BColor (red, green, blue), an invalid QVariant or nullptr
// (nil), QByteArray (raw bytes), BDict (dictionary) and BFileItem (file item).
// A block of a type code outside this list decodes as a QByteArray holding the
// whole block, type code included.
#include "core/bdict.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace BDictionary {

// Type codes of the blocks.
enum TypeCode : quint16 {
    kInteger = 2,     // 32-bit signed integer
    kDouble = 5,      // IEEE 754 binary64
    kDateTime = 7,    // "yyyy-MM-dd HH:mm:ss", local time
    kText = 8,        // 32-bit encoding code, then the text's bytes
    kBoolean = 11,    // one byte, 1 or 0
    kColor = 16,      // red, green, blue bytes
    kNil = 51,        // no data
    kBytes = 71,      // the bytes
    kDictionary = 91, // offset table, then key and value blocks
    kFileItem = 381,  // the item's path in UTF-8; no data for no item
};

// The dictionary block of dict. Pairs whose value is of a kind outside the
// encoding (64-bit integers, lists, ...) are left out.
QByteArray Convert(const BDict& dict);
// The dictionary of the first dictionary block found in payload; nothing when
// the payload holds none or the block is damaged (error then says what and where).
std::optional<BDict> Convert(const QByteArray& payload, QString* error = nullptr);

// The block of one value; empty for a kind outside the encoding.
QByteArray VariantData(const QVariant& value);
// The value of one block; nothing when the block is damaged.
std::optional<QVariant> ToVariant(const QByteArray& block, QString* error = nullptr);

// Writers, one per kind.
QByteArray IntegerData(qint32 value);
QByteArray DoubleData(double value);
QByteArray DatetimeData(const QDateTime& value);
QByteArray StringData(const QString& value);
QByteArray StringData(const BText& value);
QByteArray BooleanData(bool value);
QByteArray ColorData(const BColor& value);
QByteArray NilData();
QByteArray MemoryBlockData(const QByteArray& value);
QByteArray DictionaryData(const BDict& value);
QByteArray FolderItemData(const BFileItem& value);

// The blocks back to back, in order.
QByteArray JoinMemoryBlocks(const QList<QByteArray>& blocks);

} // namespace BDictionary
