#pragma once
// The dictionary kind of the preferences store, and the two value kinds of the
// stored encoding that have no Qt type of their own.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QVariant>

// A text in an encoding other than UTF-8, or in none (encoding -1), kept as
// its bytes so that it is written back exactly as it was read.
struct BText {
    static constexpr qint32 kNoEncoding = -1;
    static constexpr qint32 kUtf8 = 0x08000100;

    qint32 encoding = kNoEncoding;
    QByteArray bytes;

    // The bytes as text: UTF-8 for the UTF-8 code, else one character per byte.
    QString text() const;
    bool operator==(const BText&) const = default;
};
Q_DECLARE_METATYPE(BText)

// A colour value: red, green and blue bytes.
struct BColor {
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;
    bool operator==(const BColor&) const = default;
};
Q_DECLARE_METATYPE(BColor)

// A file item: an absolute path.
struct BFileItem {
    QString path;
    bool operator==(const BFileItem&) const = default;
};
Q_DECLARE_METATYPE(BFileItem)

// Text keys compared without regard to case, values as variants, pairs kept
// in the order of their first insertion so that encoding is deterministic.
// Storing under a key that is already present replaces the value in place and
// keeps the key's first spelling.
class BDict {
public:
    using Pair = QPair<QString, QVariant>;

    bool contains(const QString& key) const;
    // The value under key; an invalid QVariant when absent.
    QVariant value(const QString& key) const;
    void insert(const QString& key, const QVariant& value);
    qsizetype size() const { return m_pairs.size(); }
    bool isEmpty() const { return m_pairs.isEmpty(); }
    const QList<Pair>& pairs() const { return m_pairs; }

    // Equal pairs in equal order, keys compared exactly.
    bool operator==(const BDict& other) const { return m_pairs == other.m_pairs; }

private:
    QList<Pair> m_pairs;
    QHash<QString, qsizetype> m_index; // case-folded key to its position in m_pairs
};
Q_DECLARE_METATYPE(BDict)
