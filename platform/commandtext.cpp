#include "platform/commandtext.h"

#include "platform/shq.h"

#include <QList>

#include <functional>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// For each character of text, whether the shell reads it as syntax: outside
// quotes, not escaped and no quote mark itself.
QList<bool> unquotedCharacters(const QString& text)
{
    enum class State { Plain, Single, Double };
    QList<bool> unquoted(text.size(), false);
    State state = State::Plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (state) {
        case State::Plain:
            if (c == u'\\')
                ++i; // the next character is quoted
            else if (c == u'\'')
                state = State::Single;
            else if (c == u'"')
                state = State::Double;
            else
                unquoted[i] = true;
            break;
        case State::Single:
            if (c == u'\'')
                state = State::Plain;
            break;
        case State::Double:
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                state = State::Plain;
            break;
        }
    }
    return unquoted;
}

class ShellText {
public:
    explicit ShellText(const QString& text) : m_text(text), m_unquoted(unquotedCharacters(text)) {}

    bool unquoted(qsizetype i) const { return i >= 0 && i < m_text.size() && m_unquoted.at(i); }
    bool unquotedIs(qsizetype i, QChar c) const { return unquoted(i) && m_text.at(i) == c; }
    bool unquotedIn(qsizetype i, QStringView set) const
    {
        return unquoted(i) && set.contains(m_text.at(i));
    }
    // The text at i is word, every character of it unquoted.
    bool unquotedWord(qsizetype i, QStringView word) const
    {
        if (!QStringView(m_text).mid(i).startsWith(word))
            return false;
        for (qsizetype k = 0; k < word.size(); ++k) {
            if (!unquoted(i + k))
                return false;
        }
        return true;
    }
    // Whether a word begins at i: the text's start, or after unquoted
    // white space or an operator.
    bool wordStartsAt(qsizetype i) const { return i == 0 || unquotedIn(i - 1, u" \t\n;&|()"); }
    // Whether a word ends before i.
    bool wordEndsBefore(qsizetype i) const
    {
        return i == m_text.size() || unquotedIn(i, u" \t\n;&|()/");
    }

private:
    const QString& m_text;
    QList<bool> m_unquoted;
};

} // namespace

QString withHomeExpanded(const QString& commandText, const QString& homeFolder)
{
    const ShellText shell(commandText);
    QString script;
    for (qsizetype i = 0; i < commandText.size(); ++i) {
        const QChar c = commandText.at(i);
        if (c == u'~' && shell.unquoted(i) && shell.wordStartsAt(i) && shell.wordEndsBefore(i + 1))
            script += shq(homeFolder);
        else
            script += c;
    }
    return script;
}

QString replacedAtCommandStarts(const QString& commandText, const QString& program,
                                const std::function<QString(bool asHome)>& replacement)
{
    const QString word = program + u' ';
    static const QString asHome = u"-H "_s;
    const ShellText shell(commandText);
    QString text;
    bool commandStart = true; // at the start of a command, blanks aside
    for (qsizetype i = 0; i < commandText.size(); ++i) {
        if (commandStart && shell.unquotedWord(i, word)) {
            i += word.size();
            const bool home = shell.unquotedWord(i, asHome);
            if (home)
                i += asHome.size();
            text += replacement(home);
            if (i >= commandText.size())
                break;
        }
        const QChar c = commandText.at(i);
        text += c;
        // A tab is a blank, as for /bin/sh: no command begins after it.
        if (shell.unquotedIn(i, u"\n;&|"))
            commandStart = true;
        else if (!(shell.unquoted(i) && (c == u' ' || c == u'\t')))
            commandStart = false;
    }
    return text;
}

QString withoutSudo(const QString& commandText)
{
    return replacedAtCommandStarts(commandText, u"/usr/bin/sudo"_s, [](bool) { return QString(); });
}

} // namespace Platform
