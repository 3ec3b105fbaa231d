#include "platform/stoprule.h"

#include "platform/shq.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// The programs that rewrite what TeX reads: cut short, they leave an ls-R, a
// font map or a format half written, which every user's TeX then reads.
const QStringList kRunsToEnd{u"updmap"_s,  u"updmap-sys"_s, u"updmap-user"_s, u"mktexlsr"_s,
                             u"texhash"_s, u"fmtutil"_s,    u"fmtutil-sys"_s, u"fmtutil-user"_s};
// The program of the renames that put files into their place in a tree.
const QString kRename = u"mv"_s;

// Words before a command that run it: they are skipped to find its name.
const QStringList kPrefixes{u"sudo"_s,  u"env"_s,     u"exec"_s, u"nice"_s,
                            u"nohup"_s, u"command"_s, u"time"_s, u"!"_s};
// Built-in commands that change the running shell.
const QStringList kShellChanges{u"cd"_s, u"export"_s, u"umask"_s, u"unset"_s};
// Reserved words that open and close compound commands.
const QStringList kOpeners{u"{"_s, u"if"_s, u"for"_s, u"while"_s, u"until"_s, u"case"_s};
const QStringList kClosers{u"}"_s, u"fi"_s, u"done"_s, u"esac"_s};
// Reserved words after which a command begins.
const QStringList kBeforeCommand{u"then"_s, u"do"_s,    u"else"_s,  u"elif"_s, u"{"_s,
                                 u"if"_s,   u"while"_s, u"until"_s, u"!"_s};

struct Token {
    enum class Kind { Word, Operator } kind = Kind::Word;
    QString value; // a word with its quoting removed, or the operator
    qsizetype begin = 0;
    qsizetype end = 0;
};

// The words and operators of a shell text; nothing when the text holds what
// is not followed here (a here document, a back quote, an open quote).
std::optional<QList<Token>> tokens(const QString& text)
{
    static const QStringList operators{u"&&"_s, u"||"_s, u";;"_s, u";"_s, u"&"_s,
                                       u"|"_s,  u"("_s,  u")"_s,  u"\n"_s};
    QList<Token> found;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u' ' || c == u'\t') {
            ++i;
            continue;
        }
        if (c == u'#' && (found.isEmpty() || found.last().end < i)) {
            while (i < n && text.at(i) != u'\n')
                ++i; // a comment
            continue;
        }
        if (QStringView(text).mid(i).startsWith(u"<<") || c == u'`')
            return std::nullopt;
        const auto op = std::find_if(operators.begin(), operators.end(), [&](const QString& o) {
            return QStringView(text).mid(i).startsWith(o);
        });
        if (op != operators.end()) {
            found.append({Token::Kind::Operator, *op, i, i + op->size()});
            i += op->size();
            continue;
        }
        Token word{Token::Kind::Word, {}, i, i};
        while (i < n) {
            const QChar d = text.at(i);
            if (d == u' ' || d == u'\t' || d == u'\n' || u";&|()"_s.contains(d))
                break;
            if (d == u'`')
                return std::nullopt;
            if (d == u'\\') {
                if (i + 1 < n)
                    word.value += text.at(i + 1);
                i += 2;
            } else if (d == u'\'') {
                const qsizetype close = text.indexOf(u'\'', i + 1);
                if (close < 0)
                    return std::nullopt;
                word.value += text.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (d == u'"') {
                ++i;
                while (i < n && text.at(i) != u'"') {
                    if (text.at(i) == u'`')
                        return std::nullopt;
                    if (text.at(i) == u'\\' && i + 1 < n)
                        ++i;
                    word.value += text.at(i++);
                }
                if (i >= n)
                    return std::nullopt;
                ++i;
            } else if (d == u'$' && i + 1 < n && text.at(i + 1) == u'(') {
                // A command substitution belongs to its word, brackets and all.
                word.value += text.at(i++);
                int depth = 0;
                do {
                    if (text.at(i) == u'(')
                        ++depth;
                    else if (text.at(i) == u')')
                        --depth;
                    word.value += text.at(i++);
                } while (i < n && depth > 0);
                if (depth > 0)
                    return std::nullopt;
            } else {
                word.value += d;
                ++i;
            }
        }
        word.end = i;
        found.append(word);
    }
    return found;
}

bool isAssignment(const QString& word)
{
    static const QRegularExpression assignment(u"^[A-Za-z_][A-Za-z0-9_]*="_s);
    return assignment.match(word).hasMatch();
}

StopRule stronger(StopRule a, StopRule b)
{
    return std::max(a, b);
}

bool isPrefix(const QString& word)
{
    return kPrefixes.contains(QFileInfo(word).fileName());
}

// The rule of a command whose words begin at from (its prefixes, their
// options and assignments not yet skipped).
StopRule commandRule(const QList<Token>& words, qsizetype from)
{
    static const QRegularExpression option(u"^(-.*|[0-9]+)$"_s);
    qsizetype i = from;
    bool afterPrefix = false;
    while (i < words.size() && words.at(i).kind == Token::Kind::Word) {
        const QString& word = words.at(i).value;
        if (isPrefix(word))
            afterPrefix = true;
        else if (!isAssignment(word) && !(afterPrefix && option.match(word).hasMatch()))
            break;
        ++i;
    }
    if (i >= words.size() || words.at(i).kind != Token::Kind::Word)
        return StopRule::Cut;
    const QString name = QFileInfo(words.at(i).value).fileName();
    if (kRunsToEnd.contains(name))
        return StopRule::RunsToEnd;
    if (name == kRename)
        return StopRule::Commits;
    if ((name == u"sh"_s || name == u"bash"_s || name == u"dash"_s) && i + 2 < words.size() &&
        words.at(i + 1).value == u"-c"_s && words.at(i + 2).kind == Token::Kind::Word)
        return stopRule(words.at(i + 2).value);
    return StopRule::Cut;
}

// The rule of a run of tokens: the strongest of the commands it runs.
StopRule tokensRule(const QList<Token>& list)
{
    StopRule rule = StopRule::Cut;
    bool commandStart = true;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Token& t = list.at(i);
        if (t.kind == Token::Kind::Operator) {
            commandStart = true;
            continue;
        }
        if (commandStart && !isAssignment(t.value) && !kBeforeCommand.contains(t.value))
            rule = stronger(rule, commandRule(list, i));
        if (t.value == u"-exec"_s || t.value == u"-execdir"_s || t.value == u"-ok"_s)
            rule = stronger(rule, commandRule(list, i + 1));
        commandStart = kBeforeCommand.contains(t.value) ||
                       (commandStart && (isAssignment(t.value) || isPrefix(t.value)));
    }
    return rule;
}

bool changesShell(const QList<Token>& list)
{
    if (list.isEmpty())
        return false;
    const bool plain = std::all_of(list.begin(), list.end(),
                                   [](const Token& t) { return t.kind == Token::Kind::Word; });
    if (!plain)
        return false;
    return kShellChanges.contains(list.first().value) ||
           std::all_of(list.begin(), list.end(),
                       [](const Token& t) { return isAssignment(t.value); });
}

// The command that removes the incoming folder a step makes: its words
// before mkdir (sudo), then rm; "" when the step makes none.
QString takeBackOf(const QString& text, qsizetype stepBegin, const QList<Token>& list)
{
    if (list.isEmpty() || !std::all_of(list.begin(), list.end(),
                                       [](const Token& t) { return t.kind == Token::Kind::Word; }))
        return {};
    const auto mkdir = std::find_if(list.begin(), list.end(), [](const Token& t) {
        return !isPrefix(t.value) && !t.value.startsWith(u'-') && !isAssignment(t.value);
    });
    if (mkdir == list.end() || QFileInfo(mkdir->value).fileName() != u"mkdir"_s)
        return {};
    const QString folder = list.last().value;
    if (!QFileInfo(folder).isAbsolute() || QFileInfo(folder).fileName() != kIncomingFolderName ||
        folder.split(u'/').contains(u".."_s))
        return {};
    return text.mid(stepBegin, mkdir->begin - stepBegin) + u"/bin/rm -rf -- "_s + shq(folder);
}

QString ruleWord(StopRule rule)
{
    switch (rule) {
    case StopRule::Cut:
        return u"cut"_s;
    case StopRule::RunsToEnd:
        return u"whole"_s;
    case StopRule::Commits:
        return u"commit"_s;
    }
    return {};
}

StopRule ruleOfWord(const QString& word)
{
    if (word == u"whole"_s)
        return StopRule::RunsToEnd;
    if (word == u"commit"_s)
        return StopRule::Commits;
    return StopRule::Cut;
}

} // namespace

StopRule stopRule(const QString& shellText)
{
    const std::optional<QList<Token>> list = tokens(shellText);
    // What cannot be read here is not cut: better a late stop than a
    // broken tree.
    if (!list)
        return StopRule::RunsToEnd;
    return tokensRule(*list);
}

StopRule stopRule(const QString& program, const QStringList& arguments)
{
    return stopRule(shqJoin(QStringList{program} + arguments));
}

QList<ChainStep> chainSteps(const QString& shellText)
{
    const std::optional<QList<Token>> list = tokens(shellText);
    if (!list) {
        const QString whole = shellText.trimmed();
        return whole.isEmpty() ? QList<ChainStep>{}
                               : QList<ChainStep>{{whole, StepJoin::Always, stopRule(whole)}};
    }
    QList<ChainStep> steps;
    QList<Token> current;
    StepJoin join = StepJoin::Always;
    const auto close = [&](StepJoin next) {
        if (!current.isEmpty()) {
            const qsizetype begin = current.first().begin;
            steps.append({shellText.mid(begin, current.last().end - begin), join,
                          tokensRule(current), changesShell(current),
                          takeBackOf(shellText, begin, current)});
            current.clear();
            join = next;
        } else if (next == StepJoin::OnlyAfterOk) {
            join = next;
        }
    };
    int depth = 0;
    int caseDepth = 0;
    bool commandStart = true;
    for (const Token& t : *list) {
        if (t.kind == Token::Kind::Operator) {
            if (depth == 0 && (t.value == u"&&"_s || t.value == u";"_s || t.value == u"\n"_s)) {
                close(t.value == u"&&"_s ? StepJoin::OnlyAfterOk : StepJoin::Always);
                commandStart = true;
                continue;
            }
            if (caseDepth == 0 && t.value == u"("_s)
                ++depth;
            else if (caseDepth == 0 && t.value == u")"_s)
                --depth;
            commandStart = true;
        } else if (commandStart) {
            if (kOpeners.contains(t.value)) {
                ++depth;
                caseDepth += t.value == u"case"_s ? 1 : 0;
            } else if (kClosers.contains(t.value)) {
                --depth;
                caseDepth -= t.value == u"esac"_s ? 1 : 0;
            }
            commandStart = kBeforeCommand.contains(t.value) || isAssignment(t.value);
        }
        current.append(t);
    }
    close(StepJoin::Always);
    return steps;
}

QString chainScript(const QString& shellText, const ChainFiles& files, bool showSteps)
{
    const auto note = [](const QString& path, const QString& what) {
        return path.isEmpty() ? u":"_s : what + u" > "_s + shq(path);
    };
    // kw_rule is the rule the running step follows: after a Commits step
    // every later one runs to its end as well. A stopped Cut step is not
    // waited for: a hang-up that reached its shell before that shell had let
    // go of the chain's traps leaves it running, and what it left is ended
    // with the process group once the chain has ended.
    QString script =
        u"kw_status=0 kw_stop= kw_committed= kw_rule= kw_text= kw_pid=\n"
        "kw_stop_rule= kw_stop_text=\n"
        "exec 3<&0\n"
        "kw_cut() {\n"
        "    trap '' HUP\n"
        "    kill -HUP 0 2>/dev/null\n"
        "    trap 'kw_ask 129' HUP\n"
        "}\n"
        "kw_ask() {\n"
        "    [ -n \"$kw_stop\" ] && return\n"
        "    kw_stop=$1 kw_stop_rule=$kw_rule kw_stop_text=$kw_text\n"
        "    [ \"$kw_rule\" = cut ] && [ -n \"$kw_pid\" ] && kw_cut\n"
        "}\n"
        "trap 'kw_ask 129' HUP\n"
        "trap 'kw_ask 130' INT\n"
        "trap 'kw_ask 143' TERM\n"
        "kw_takeback=\n"
        "kw_step() {\n"
        "    [ \"$1\" = and ] && [ \"$kw_status\" -ne 0 ] && return\n"
        "    [ -n \"$kw_stop\" ] && [ -z \"$kw_committed\" ] && return\n"
        "    kw_rule=$2 kw_text=$3\n"
        "    [ \"$kw_rule\" = commit ] && kw_committed=1\n"
        "    [ -n \"$kw_committed\" ] && [ \"$kw_rule\" != shell ] && kw_rule=commit\n"
        "    %1\n"
        "    %2\n"
        "    case $kw_rule in\n"
        "    shell) eval \"$kw_text\"; kw_status=$? ;;\n"
        "    cut)\n"
        "        eval \"$kw_text\" <&3 &\n"
        "        kw_pid=$!\n"
        "        [ -n \"$kw_stop\" ] && kw_cut\n"
        "        while [ -z \"$kw_stop\" ]; do\n"
        "            wait \"$kw_pid\"; kw_status=$?\n"
        "            kill -0 \"$kw_pid\" 2>/dev/null || break\n"
        "        done\n"
        "        [ -n \"$kw_stop\" ] && kw_status=$kw_stop\n"
        "        kw_pid= ;;\n"
        "    *) ( trap '' HUP INT TERM; eval \"$kw_text\" <&3 ); kw_status=$? ;;\n"
        "    esac\n"
        "    [ -n \"$4\" ] && [ \"$kw_status\" -eq 0 ] && kw_takeback=\"$kw_takeback$4\n\"\n"
        "    return 0\n"
        "}\n"_s.arg(note(files.step, u"printf '%s\\n%s\\n' \"$kw_rule\" \"$kw_text\""_s),
                    showSteps ? u"printf '%s\\n' \"$kw_text\""_s : u":"_s);
    for (const ChainStep& step : chainSteps(shellText)) {
        script += u"kw_step "_s + (step.join == StepJoin::OnlyAfterOk ? u"and "_s : u"always "_s) +
                  (step.changesShell ? u"shell"_s : ruleWord(step.rule)) + u' ' + shq(step.text) +
                  (step.takeBack.isEmpty() ? QString() : u' ' + shq(step.takeBack)) + u'\n';
    }
    // A chain that ends before it put files in place, stopped or failed,
    // takes back what it staged. A stopped chain tells how far it came;
    // unless it had put files in place, its status is the stop's.
    script += u"if [ -z \"$kw_committed\" ] && [ -n \"$kw_takeback\" ] &&\n"
              "   { [ -n \"$kw_stop\" ] || [ \"$kw_status\" -ne 0 ]; }; then\n"
              "    ( trap '' HUP INT TERM; eval \"$kw_takeback\" )\n"
              "fi\n"
              "if [ -n \"$kw_stop\" ]; then\n"
              "    %1\n"
              "    [ -z \"$kw_committed\" ] && exit \"$kw_stop\"\n"
              "fi\n"
              "exit \"$kw_status\"\n"_s.arg(
                  note(files.stop, u"printf '%s\\n%s\\n%s\\n' \"$kw_stop_rule\" "
                                   "\"${kw_committed:+committed}\" \"$kw_stop_text\""_s));
    return script;
}

std::optional<StopReport> readStopReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The rule of the step the stop came during, "committed" or "", the
    // step's text; empty for a stop before any step.
    StopReport report;
    const QString rule = lines.value(0);
    report.ranToEnd = rule == u"whole"_s || rule == u"commit"_s;
    report.committed = lines.value(1) == u"committed"_s;
    report.during = lines.mid(2).join(u'\n').trimmed();
    return report;
}

QString stoppingText(StopRule rule, const QString& text)
{
    switch (rule) {
    case StopRule::Cut:
        return u"Stopping:\n"_s + text;
    case StopRule::RunsToEnd:
        return u"Stopping after this step, which rewrites files that TeX reads and runs to "
               "its end:\n"_s +
               text;
    case StopRule::Commits:
        return u"Stopping once the files put in place are registered; these commands run to "
               "their end:\n"_s +
               text;
    }
    return text;
}

QString stoppingText(const QString& stepFile)
{
    QFile file(stepFile);
    if (!file.open(QIODevice::ReadOnly))
        return stoppingText(StopRule::Cut, {});
    const QString content = QString::fromUtf8(file.readAll());
    return stoppingText(ruleOfWord(content.section(u'\n', 0, 0)),
                        content.section(u'\n', 1).trimmed());
}

} // namespace Platform
