/*
 * Keeps pairs in a list and finds them through a hash from case-folded key to list position.
 * Nothing here removes a pair, so stored positions stay valid.
 */
#include "core/bdict.h"

QString BText::text() const
{
    return encoding == kUtf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

bool BDict::contains(const QString& key) const
{
    return m_index.contains(key.toCaseFolded());
}

QVariant BDict::value(const QString& key) const
{
    const auto it = m_index.constFind(key.toCaseFolded());
    return it == m_index.constEnd() ? QVariant() : m_pairs[*it].second;
}

void BDict::insert(const QString& key, const QVariant& value)
{
    const QString folded = key.toCaseFolded();
    const auto it = m_index.constFind(folded);
    if (it != m_index.constEnd()) {
        m_pairs[*it].second = value;
        return;
    }
    // The size before the append is the new pair's position.
    m_index.insert(folded, m_pairs.size());
    m_pairs.append({key, value});
}
