// What "names a path" means here. The script is read as /bin/sh reads it:
// words split at blanks with quotes and backslashes taken away, commands
// ended by a line feed, ";", "&", "|", "(" or ")", and the word after "<" or
// ">" taken as a file. Then, command by command:
// - A word that starts with "/" is a path, and so is the value of an option
//   or assignment written "--name=/..." or "NAME=/..." (each part of a ":"
//   list). Each must lie inside the sandbox root, after following the links
//   of the part that exists. Outside it only /dev/null is allowed, a
//   descriptor of the script's own ("/dev/fd/N", opened by a redirection
//   whose file is checked as a word of its command), and the
//   program word itself when it lies in /bin, /usr/bin, /sbin or /usr/sbin
//   (or is a link into one of them):
//   those are read-only programs, not files the command works on. No other
//   system path is allowed, not even to read: a command that only reads
//   today becomes a write with one changed word.
// - No link below a folder a word names may lead out of the sandbox: a
//   command that writes there would write through it. The runner checks
//   this again after the run, for the links the run made.
// - A word that only the run can know is refused: "$" or "`" outside single
//   quotes (variables, command substitution), and a "~" that the hand-over
//   did not expand ("~user").
// - A ".." path component is refused: relative paths are relative to the
//   sandbox root, where the script runs, and must not climb out of it.
// - Commands that run a text as a script ("sh -c", "bash -c", "eval") have
//   that text checked the same way, also where a program runs it as its
//   last arguments ("... /bin/sh -c TEXT", as root's opener of a file does);
//   "sudo" and "env" (its "-u NAME" too) are looked through to the program
//   they run.
// - mktexlsr and texhash without a folder rewrite the ls-R files of every
//   tree in TEXMFDBS, the distribution's included: they run only when every
//   folder of lsRTrees lies inside the sandbox.
#include "tests/kit/sandboxcommands.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QList>

namespace {

struct Word {
    QString text;         // as the shell passes it on: quotes removed
    bool expands = false; // holds "$" or "`" outside single quotes
    bool tilde = false;   // starts with an unquoted "~"
};
using Command = QList<Word>;

bool isDigits(const QString& text)
{
    return !text.isEmpty() &&
           std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

// The script's simple commands, each a list of words; redirection targets
// are kept as words of their command.
QList<Command> readCommands(const QString& script)
{
    QList<Command> commands;
    Command command;
    Word word;
    bool inWord = false;
    bool quoted = false; // the current word holds a quoted part
    const auto endWord = [&] {
        if (inWord)
            command.append(word);
        word = Word();
        inWord = quoted = false;
    };
    const auto endCommand = [&] {
        endWord();
        if (!command.isEmpty())
            commands.append(command);
        command.clear();
    };
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (c == u'\\') {
            if (i + 1 < n && script.at(i + 1) != u'\n') {
                word.text += script.at(++i);
                inWord = quoted = true;
            } else {
                ++i; // a line continuation
            }
        } else if (c == u'\'') {
            const qsizetype end = script.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? n : end;
            word.text += script.mid(i + 1, stop - i - 1);
            i = stop;
            inWord = quoted = true;
        } else if (c == u'"') {
            for (++i; i < n && script.at(i) != u'"'; ++i) {
                const QChar d = script.at(i);
                if (d == u'\\' && i + 1 < n && QStringLiteral("$`\"\\").contains(script.at(i + 1)))
                    word.text += script.at(++i);
                else {
                    word.expands = word.expands || d == u'$' || d == u'`';
                    word.text += d;
                }
            }
            inWord = quoted = true;
        } else if (c == u' ' || c == u'\t') {
            endWord();
        } else if (QStringLiteral("\n;&|()").contains(c)) {
            endCommand();
        } else if (c == u'<' || c == u'>') {
            // "2>" and the like: the number belongs to the operator.
            if (inWord && !quoted && isDigits(word.text))
                word = Word(), inWord = false;
            endWord();
            while (i + 1 < n && QStringLiteral("<>&|").contains(script.at(i + 1)))
                ++i;
        } else if (c == u'#' && !inWord) {
            const qsizetype end = script.indexOf(u'\n', i);
            i = (end < 0 ? n : end) - 1;
        } else {
            if (!inWord && c == u'~')
                word.tilde = true;
            word.expands = word.expands || c == u'$' || c == u'`';
            word.text += c;
            inWord = true;
        }
    }
    endCommand();
    return commands;
}

// Whether path, absolute, lies at or inside root once the links of its
// existing part are followed.
bool inside(const QString& path, const QString& root)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!QFileInfo::exists(existing) && existing != u"/") {
        const qsizetype slash = existing.lastIndexOf(u'/');
        rest = existing.mid(slash) + rest;
        existing = slash > 0 ? existing.left(slash) : QStringLiteral("/");
    }
    const QString resolved = QFileInfo(existing).canonicalFilePath() + rest;
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    return !canonicalRoot.isEmpty() &&
           (resolved == canonicalRoot || resolved.startsWith(canonicalRoot + u'/'));
}

bool isProgramFolder(const QString& folder)
{
    static const QStringList folders{QStringLiteral("/bin"), QStringLiteral("/usr/bin"),
                                     QStringLiteral("/sbin"), QStringLiteral("/usr/sbin")};
    return folders.contains(folder);
}

bool climbs(const QString& text)
{
    return text.split(u'/').contains(QStringLiteral(".."));
}

// The paths a word names: the word when it is absolute, else the absolute
// parts of its value after "=" (a ":" list).
QStringList pathsOf(const QString& text)
{
    if (text.startsWith(u'/'))
        return {text};
    const qsizetype equals = text.indexOf(u'=');
    QStringList paths;
    if (equals < 0)
        return paths;
    for (const QString& part : text.mid(equals + 1).split(u':')) {
        if (part.startsWith(u'/'))
            paths << part;
    }
    return paths;
}

// What a check needs besides the script.
struct Context {
    QString root;
    QStringList lsRTrees;      // the folders a bare mktexlsr rebuilds in the run
    bool bareMktexlsr = false; // set when the script runs one
};

QString checkScript(const QString& script, Context& context, int depth);

// The first link below folder (an existing folder inside root, not a link)
// that leads out of root, with where it leads; "" when there is none.
QString linkLeadingOut(const QString& folder, const QString& root)
{
    const QFileInfo start(folder);
    if (!start.isDir() || start.isSymLink())
        return {};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink() && !inside(entry.symLinkTarget(), root))
            return QStringLiteral("the link \"%1\" leads out of the sandbox to \"%2\"")
                .arg(entry.filePath(), entry.symLinkTarget());
    }
    return {};
}

// "/dev/fd/N": a descriptor the script opened itself.
bool isOwnDescriptor(const QString& path)
{
    const QString prefix = QStringLiteral("/dev/fd/");
    return path.startsWith(prefix) && isDigits(path.mid(prefix.size()));
}

QString checkWord(const Word& word, const QString& root)
{
    if (word.expands)
        return QStringLiteral("\"%1\" expands to what only the run knows").arg(word.text);
    if (word.tilde)
        return QStringLiteral("\"%1\" names another user's home").arg(word.text);
    if (climbs(word.text))
        return QStringLiteral("\"%1\" climbs out with \"..\"").arg(word.text);
    for (const QString& path : pathsOf(word.text)) {
        if (path == u"/dev/null" || isOwnDescriptor(path))
            continue;
        if (!inside(path, root))
            return QStringLiteral("\"%1\" lies outside the sandbox").arg(path);
        // A command that writes in the folder would write through its links.
        if (const QString why = linkLeadingOut(path, root); !why.isEmpty())
            return why;
    }
    return {};
}

bool isShell(const QString& name)
{
    return name == u"sh" || name == u"bash" || name == u"dash";
}

// "NAME=value" before the program.
bool isAssignment(const QString& text)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0 || text.at(0).isDigit())
        return false;
    return std::all_of(text.cbegin(), text.cbegin() + equals,
                       [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

// A system program, or a link to one (a test's stand-in folder of programs
// links to the real ones).
bool isSystemProgram(const QString& path)
{
    const QFileInfo program(path);
    return isProgramFolder(program.path()) ||
           (program.isSymLink() && isProgramFolder(QFileInfo(program.symLinkTarget()).path()));
}

QString checkProgram(const Word& program, const QString& root)
{
    if (program.expands || program.tilde || climbs(program.text))
        return checkWord(program, root);
    if (program.text.startsWith(u'/') && !isSystemProgram(program.text) &&
        !inside(program.text, root))
        return QStringLiteral("the program \"%1\" lies outside the sandbox").arg(program.text);
    return {};
}

QString checkCommand(const Command& command, Context& context, int depth)
{
    const QString& root = context.root;
    qsizetype i = 0;
    // Assignments before the program, and the programs that run another.
    for (; i < command.size(); ++i) {
        const Word& word = command.at(i);
        const QString name = QFileInfo(word.text).fileName();
        const bool runsAnother = name == u"sudo" || name == u"env";
        if (!isAssignment(word.text) && !runsAnother)
            break;
        const QString why = runsAnother ? checkProgram(word, root) : checkWord(word, root);
        if (!why.isEmpty())
            return why;
        // Their options ("-H", "-i", env's "-u NAME") change no path.
        while (runsAnother && i + 1 < command.size() && command.at(i + 1).text.startsWith(u'-')) {
            ++i;
            if (name == u"env" && (command.at(i).text == u"-u" || command.at(i).text == u"--unset"))
                ++i;
        }
    }
    if (i >= command.size())
        return {};
    const Word& program = command.at(i);
    if (const QString why = checkProgram(program, root); !why.isEmpty())
        return why;
    const QString name = QFileInfo(program.text).fileName();
    const Command arguments = command.mid(i + 1);

    if (name == u"eval") {
        QStringList texts;
        for (const Word& word : arguments)
            texts << word.text;
        return checkScript(texts.join(u' '), context, depth + 1);
    }
    if ((name == u"mktexlsr" || name == u"texhash") &&
        std::none_of(arguments.cbegin(), arguments.cend(),
                     [](const Word& word) { return !word.text.startsWith(u'-'); })) {
        context.bareMktexlsr = true;
        if (context.lsRTrees.isEmpty())
            return QStringLiteral("%1 without a folder rewrites every tree's ls-R").arg(name);
        for (const QString& tree : std::as_const(context.lsRTrees)) {
            if (!tree.startsWith(u'/') || !inside(tree, root))
                return QStringLiteral("%1 without a folder rewrites the ls-R of \"%2\"")
                    .arg(name, tree);
        }
    }
    bool runsShell = isShell(name);
    for (qsizetype a = 0; a < arguments.size(); ++a) {
        const Word& word = arguments.at(a);
        // A shell that the program runs, with the text after its "-c".
        if (isSystemProgram(word.text) && isShell(QFileInfo(word.text).fileName()) &&
            a + 1 < arguments.size() && arguments.at(a + 1).text == u"-c") {
            runsShell = true;
            continue;
        }
        if (runsShell && word.text == u"-c" && a + 1 < arguments.size()) {
            if (arguments.at(a + 1).expands)
                return checkWord(arguments.at(a + 1), root);
            const QString why = checkScript(arguments.at(a + 1).text, context, depth + 1);
            if (!why.isEmpty())
                return why;
            ++a;
            continue;
        }
        const QString why = checkWord(word, root);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

QString checkScript(const QString& script, Context& context, int depth)
{
    // A script nested deeper than anyone writes by hand is not read further.
    if (depth > 4)
        return QStringLiteral("scripts nested too deeply to check");
    for (const Command& command : readCommands(script)) {
        const QString why = checkCommand(command, context, depth);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

} // namespace

QString outsideSandbox(const QString& script, const QString& root, const QStringList& lsRTrees)
{
    if (root.isEmpty() || !QFileInfo(root).isDir())
        return QStringLiteral("no sandbox to run in");
    Context context{root, lsRTrees};
    return checkScript(script, context, 0);
}

bool runsBareMktexlsr(const QString& script, const QString& root)
{
    // A refusal before it ends the check: the script does not run then anyway.
    Context context{root, {}};
    checkScript(script, context, 0);
    return context.bareMktexlsr;
}
