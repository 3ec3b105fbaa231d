/*
 * Translates between preference values and a binary form made of blocks, each a big-endian type
 * code of two bytes followed by its data. Writing goes through VariantData(), which picks the
 * encoder for a value's type and comes back to itself through DictionaryData() for nested
 * dictionaries. Reading mirrors this: toVariant() decodes one block and toDictionary() splits a
 * dictionary into blocks for toVariant(). A new type code needs a branch on both sides, or its
 * values will not survive being written and read.
 */
#include "core/bdictionary.h"

#include "core/bigendianreader.h"

#include <QtEndian>
#include <bit>

using namespace Qt::StringLiterals;

namespace BDictionary {

namespace {

constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss";
// The length of a text in kDateFormat with a four-digit year: 10 for the date, 1 for the space, 8
// for the time. Reader and writer both rely on it.
constexpr qsizetype kDateLength = 19;
// Nesting deeper than this is taken as damage rather than followed.
constexpr int kMaxDepth = 64;

// The value is swapped first and its bytes are then copied as they lie in memory, so the output is
// the same on every host byte order.
void appendU16(QByteArray& out, quint16 value)
{
    const quint16 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

void appendI32(QByteArray& out, qint32 value)
{
    const qint32 big = qToBigEndian(value);
    out.append(reinterpret_cast<const char*>(&big), sizeof big);
}

QByteArray block(TypeCode code, const QByteArray& data = {})
{
    QByteArray out;
    out.reserve(2 + data.size());
    appendU16(out, code);
    out.append(data);
    return out;
}

// Reads the blocks of one payload. Positions are offsets in the payload, so
// that an error names the place in the data it was given.
class BDictionaryReader {
public:
    // The reader holds its own QByteArray, so the caller's may go away while blocks are being
    // decoded.
    explicit BDictionaryReader(const QByteArray& payload) : m_payload(payload) {}

    QString error() const { return m_error; }

    // The first dictionary block in the payload, which runs to its end.
    std::optional<BDict> findDictionary();
    // Gives nullopt for damage, but an invalid QVariant for nil; callers must keep the two apart.
    std::optional<QVariant> toVariant(qsizetype begin, qsizetype end, int depth);

private:
    std::optional<BDict> toDictionary(qsizetype begin, qsizetype end, int depth);
    // The two bytes at p read as a type code.
    quint16 codeAt(qsizetype p) const { return qFromBigEndian<quint16>(m_payload.constData() + p); }
    // Every block has its own BigEndianReader, so an error has to be carried over to m_error here.
    // The first one is kept, which is the innermost when dictionaries are nested.
    bool failed(const BigEndianReader& reader)
    {
        if (reader.ok())
            return false;
        if (m_error.isEmpty())
            m_error = reader.error();
        return true;
    }

    QByteArray m_payload;
    QString m_error;
};

std::optional<BDict> BDictionaryReader::findDictionary()
{
    const qsizetype size = m_payload.size();
    if (size < 2) {
        m_error = u"no dictionary in %1 bytes"_s.arg(size);
        return std::nullopt;
    }
    // Two or three bytes hold at most an empty dictionary.
    if (size == 2 && codeAt(0) == kDictionary)
        return BDict();
    // With three bytes the type code may start at the first or the second, so one stray byte on
    // either side is accepted.
    if (size == 3 && (codeAt(0) == kDictionary || codeAt(1) == kDictionary))
        return BDict();
    // A dictionary type code followed by the high half of a first offset below 65536.
    for (qsizetype p = 0; size >= 4 && p <= size - 4; ++p) {
        // Bytes before the dictionary are skipped. One pair has its first offset at 2 + 4 * 2 =
        // 10, stored as 00 00 00 0A, so the two bytes after the type code are zero. The first
        // match decides: if it turns out damaged, the search does not go on.
        if (codeAt(p) == kDictionary && codeAt(p + 2) == 0)
            return toDictionary(p, size, 0);
    }
    m_error = u"no dictionary in %1 bytes"_s.arg(size);
    return std::nullopt;
}

std::optional<BDict> BDictionaryReader::toDictionary(qsizetype begin, qsizetype end, int depth)
{
    BigEndianReader reader(QByteArrayView(m_payload).sliced(begin, end - begin), begin);
    reader.u16("dictionary type code");
    BDict dict;
    // A bare type code is an empty dictionary, which is what DictionaryData() writes for one.
    if (reader.size() <= 2)
        return dict;

    // Offset table: the first offset also tells the table's size.
    const qint32 first = reader.i32("dictionary first key offset");
    if (failed(reader))
        return std::nullopt;
    // The first block starts right after the table, so the first offset is 2 + 4 * n for n blocks,
    // with n at least 1. Two pairs make four blocks and give 18, and (18 - 2) / 4 brings back 4.
    // The limit by the block's size also bounds the count before the table is read.
    if (first < 6 || first > reader.size() || (first - 2) % 4 != 0) {
        reader.fail(u"dictionary first offset %1 does not fit a block of %2 bytes"_s.arg(first).arg(
                        reader.size()),
                    2);
        failed(reader);
        return std::nullopt;
    }
    QList<qsizetype> offsets{first};
    const qsizetype count = (first - 2) / 4;
    while (offsets.size() < count)
        offsets.append(
            reader.i32(offsets.size() % 2 ? "dictionary value offset" : "dictionary key offset"));
    offsets.append(reader.size()); // the last block runs to the end
    // Every block holds at least its type code, in order, inside the block.
    for (qsizetype k = 0; k < count && reader.ok(); ++k) {
        // Together with the check of the first offset and the closing entry, this keeps the slices
        // taken below inside the block. The reported position, 2 + 4 * k, is the place of the bad
        // offset in the table.
        if (offsets[k] + 2 > offsets[k + 1])
            reader.fail(
                u"dictionary offset %1 leaves no room for its block before %2"_s.arg(offsets[k])
                    .arg(offsets[k + 1]),
                2 + 4 * k);
    }
    if (failed(reader))
        return std::nullopt;

    // Key and value blocks in pairs; a trailing key without a value is dropped.
    for (qsizetype k = 0; k + 1 < count; k += 2) {
        // Offsets count from the dictionary's type code, so begin turns them into payload
        // positions. offsets[k + 2] exists for the last pair too, thanks to the entry added for
        // the end.
        const auto key = toVariant(begin + offsets[k], begin + offsets[k + 1], depth + 1);
        const auto value = toVariant(begin + offsets[k + 1], begin + offsets[k + 2], depth + 1);
        // One damaged key or value gives up the whole dictionary instead of returning part of it.
        if (!key || !value)
            return std::nullopt;
        // The store's keys are texts; a pair under any other key is left out.
        if (key->metaType() == QMetaType::fromType<QString>())
            dict.insert(key->toString(), *value);
    }
    return dict;
}

std::optional<QVariant> BDictionaryReader::toVariant(qsizetype begin, qsizetype end, int depth)
{
    BigEndianReader reader(QByteArrayView(m_payload).sliced(begin, end - begin), begin);
    // A dictionary's keys and values are one level deeper than itself. The test comes before any
    // recursion, so damaged data cannot exhaust the stack.
    if (depth > kMaxDepth) {
        reader.fail(u"dictionaries nested deeper than %1"_s.arg(kMaxDepth), 0);
        failed(reader);
        return std::nullopt;
    }
    const quint16 code = reader.u16("block type code");
    QVariant value;
    switch (code) {
    case kInteger:
        value = reader.i32("integer");
        break;
    case kDouble:
        value = reader.f64("double");
        break;
    case kDateTime: {
        const QString text = QString::fromLatin1(reader.bytes(kDateLength, "date and time"));
        // A date this program cannot read comes back as nil rather than damaging the store.
        const QDateTime date = QDateTime::fromString(text, QLatin1String(kDateFormat));
        if (date.isValid())
            value = date;
        break;
    }
    case kText: {
        const qint32 encoding = reader.i32("text encoding");
        const QByteArray bytes = reader.rest();
        // UTF-8 becomes a QString only when that gives the same bytes back.
        const QString text = QString::fromUtf8(bytes);
        // A text that fails this test stays a BText with its bytes untouched. As a key it is then
        // no QString, and toDictionary() leaves its pair out.
        if (encoding == BText::kUtf8 && text.toUtf8() == bytes)
            value = text;
        else
            value = QVariant::fromValue(BText{encoding, bytes});
        break;
    }
    case kBoolean:
        value = reader.u8("boolean") != 0;
        break;
    case kColor: {
        const int red = reader.u8("colour red");
        const int green = reader.u8("colour green");
        const int blue = reader.u8("colour blue");
        value = QVariant::fromValue(BColor{quint8(red), quint8(green), quint8(blue)});
        break;
    }
    case kNil:
        break;
    case kBytes:
        value = reader.rest();
        break;
    case kDictionary: {
        if (failed(reader))
            return std::nullopt;
        // toDictionary() reads the type code again, so it gets the whole block. The depth stays
        // the same because this call has already checked it.
        const auto dict = toDictionary(begin, end, depth);
        if (!dict)
            return std::nullopt;
        value = QVariant::fromValue(*dict);
        break;
    }
    case kFileItem: {
        const QByteArray path = reader.rest();
        if (!path.isEmpty())
            value = QVariant::fromValue(BFileItem{QString::fromUtf8(path)});
        break;
    }
    default:
        // A block of unknown type is kept as raw bytes, its type code included.
        value = reader.ok() ? QVariant(m_payload.mid(begin, end - begin)) : QVariant();
        break;
    }
    // One check serves the reads of all cases: whatever was built from a failed read is dropped
    // here.
    if (failed(reader))
        return std::nullopt;
    return value;
}

} // namespace

QByteArray IntegerData(qint32 value)
{
    QByteArray data;
    appendI32(data, value);
    return block(kInteger, data);
}

QByteArray DoubleData(double value)
{
    // The bits are moved into an integer unchanged so that the byte order can be swapped without
    // treating the result as a number.
    const quint64 big = qToBigEndian(std::bit_cast<quint64>(value));
    return block(kDouble, QByteArray(reinterpret_cast<const char*>(&big), sizeof big));
}

QByteArray DatetimeData(const QDateTime& value)
{
    // The field has no time zone, so local time is written and the reader takes it as local time
    // again. Fractions of a second are lost.
    const QByteArray text = value.toLocalTime().toString(QLatin1String(kDateFormat)).toLatin1();
    // Only a date of four-digit years fits the field; anything else is stored as nil.
    if (!value.isValid() || text.size() != kDateLength)
        return NilData();
    return block(kDateTime, text);
}

QByteArray StringData(const QString& value)
{
    return StringData(BText{BText::kUtf8, value.toUtf8()});
}

QByteArray StringData(const BText& value)
{
    QByteArray data;
    appendI32(data, value.encoding);
    data.append(value.bytes);
    return block(kText, data);
}

QByteArray BooleanData(bool value)
{
    return block(kBoolean, QByteArray(1, value ? 1 : 0));
}

QByteArray ColorData(const BColor& value)
{
    QByteArray data;
    data.append(char(value.red));
    data.append(char(value.green));
    data.append(char(value.blue));
    return block(kColor, data);
}

QByteArray NilData()
{
    return block(kNil);
}

QByteArray MemoryBlockData(const QByteArray& value)
{
    return block(kBytes, value);
}

QByteArray DictionaryData(const BDict& value)
{
    QList<QByteArray> blocks;
    for (const auto& [key, item] : value.pairs()) {
        // An empty result means that the type has no encoding; the key is then left out as well,
        // so keys and values stay paired. Nil is a block of two bytes and is kept.
        const QByteArray valueBlock = VariantData(item);
        if (valueBlock.isEmpty())
            continue;
        blocks.append(StringData(key));
        blocks.append(valueBlock);
    }
    // Type code, then the offset of every block, counted from the type code.
    QByteArray header = block(kDictionary);
    // The blocks start after the type code and one offset of four bytes for each. Key "ab" takes 2
    // + 4 + 2 = 8 bytes and an integer 6, so this pair has the offsets 10 and 18 and a total of 24
    // bytes.
    qint32 offset = 2 + 4 * qint32(blocks.size());
    for (const QByteArray& b : blocks) {
        appendI32(header, offset);
        offset += qint32(b.size());
    }
    // Put in front only now, since the count and the offsets above must not include the header.
    blocks.prepend(header);
    return JoinMemoryBlocks(blocks);
}

QByteArray FolderItemData(const BFileItem& value)
{
    return block(kFileItem, value.path.toUtf8());
}

QByteArray JoinMemoryBlocks(const QList<QByteArray>& blocks)
{
    qsizetype total = 0;
    for (const QByteArray& b : blocks)
        total += b.size();
    QByteArray out;
    out.reserve(total);
    for (const QByteArray& b : blocks)
        out.append(b);
    return out;
}

QByteArray VariantData(const QVariant& value)
{
    const QMetaType type = value.metaType();
    // Tested before the switch, so an absent value is stored as nil and is not mistaken for an
    // unsupported type.
    if (!value.isValid() || type == QMetaType::fromType<std::nullptr_t>())
        return NilData();
    switch (type.id()) {
    case QMetaType::Int:
        return IntegerData(value.toInt());
    case QMetaType::Double:
        return DoubleData(value.toDouble());
    case QMetaType::QDateTime:
        return DatetimeData(value.toDateTime());
    case QMetaType::QString:
        return StringData(value.toString());
    case QMetaType::Bool:
        return BooleanData(value.toBool());
    case QMetaType::QByteArray:
        return MemoryBlockData(value.toByteArray());
    default:
        break;
    }
    // These types get their ids at run time, so they cannot be case labels above.
    if (type == QMetaType::fromType<BText>())
        return StringData(value.value<BText>());
    if (type == QMetaType::fromType<BColor>())
        return ColorData(value.value<BColor>());
    if (type == QMetaType::fromType<BDict>())
        return DictionaryData(value.value<BDict>());
    if (type == QMetaType::fromType<BFileItem>())
        return FolderItemData(value.value<BFileItem>());
    return {};
}

QByteArray Convert(const BDict& dict)
{
    return DictionaryData(dict);
}

std::optional<BDict> Convert(const QByteArray& payload, QString* error)
{
    BDictionaryReader reader(payload);
    auto dict = reader.findDictionary();
    // Set on success too, when it becomes empty, so an old message does not linger.
    if (error)
        *error = reader.error();
    return dict;
}

std::optional<QVariant> ToVariant(const QByteArray& block, QString* error)
{
    BDictionaryReader reader(block);
    // Here the data must begin with the type code; unlike findDictionary(), nothing is skipped.
    auto value = reader.toVariant(0, block.size(), 0);
    if (error)
        *error = reader.error();
    return value;
}

} // namespace BDictionary
