/*
 * Rewrites texts by plain substitution so that the shell or find takes them literally.
 */
#include "platform/shq.h"

using namespace Qt::StringLiterals;

QString shq(const QString& text)
{
    QString quoted = text;
    // The quote closes, an escaped quote follows and the quoting opens again: it's becomes
    // 'it'\''s'.
    quoted.replace(u'\'', "'\\''"_L1);
    return u'\'' + quoted + u'\'';
}

QString shqJoin(const QStringList& words)
{
    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString& word : words)
        quoted << shq(word);
    return quoted.join(u' ');
}

QString globLiteral(const QString& text)
{
    QString literal;
    literal.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'*' || c == u'?' || c == u'[')
            literal += u'\\';
        literal += c;
    }
    return literal;
}
