#pragma once
// A work folder as a math alphabet build leaves it, made small from cmr10:
// the new font is a virtual font that sets each of the 52 letters from cmr10,
// with its property list written as fontinst writes one (codes as "D"
// numbers), its TFM and VF made by vptovf, the font definition file and a
// package that declares the kind's math alphabet from it.
#include "mathfonts/alphabets/alphabetkinds.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/kit/testfiles.h"
#include "tests/kit/texsandbox.h"

#include <QDir>
#include <QRegularExpression>

namespace BuiltAlphabet {

// The letters' blocks of cmr10's property list, renumbered and mapped.
inline QByteArray letterBlocks(const QString& pl)
{
    static const QRegularExpression dimension(
        QString("^   \\((CHARWD|CHARHT|CHARDP|CHARIC) R [-0-9.]+\\)$"));
    QByteArray blocks;
    for (int code = 65; code <= 122; ++code) {
        if (code > 90 && code < 97)
            continue;
        const QString head = QString("\n(CHARACTER C ") + QChar(code) + u'\n';
        const qsizetype start = pl.indexOf(head);
        const QString body = pl.mid(start + head.size()).section(QString("\n   )"), 0, 0);
        QByteArray block =
            "(CHARACTER D " + QByteArray::number(code) + " (comment " + char(code) + ")\n";
        for (const QString& line : body.split(u'\n')) {
            if (dimension.match(line).hasMatch())
                block += line.toLatin1() + '\n';
        }
        blocks += block + "   (MAP (SETCHAR D " + QByteArray::number(code) + "))\n   )\n";
    }
    return blocks;
}

// Makes font name (package name + ".sty", "u" + name + ".fd") in work; the
// reason of a failure in the result, "" on success.
inline QString make(const QString& work, const QString& name, int kind)
{
    const Platform::ProcessResult pl = Platform::runProgram(
        Platform::texProgram(QString("tftopl")), {TexSandbox::kpsewhich({QString("cmr10.tfm")})});
    if (pl.exitCode != 0)
        return QString("tftopl: ") + QString::fromUtf8(pl.output);
    const QByteArray vpl =
        "(VTITLE stand-in)\n(DESIGNSIZE R 10.0)\n(MAPFONT D 0\n   (FONTNAME "
        "cmr10)\n   )\n" +
        letterBlocks(QString::fromLatin1(pl.output)) +
        "(CHARACTER D 123 (comment braceleft)\n   (CHARWD R 0.5)\n   (MAP (SETCHAR D 123))\n   )\n";
    const QByteArray n = name.toUtf8();
    if (!writeFile(work + u'/' + name + QString(".vpl"), vpl) ||
        !writeFile(work + QString("/u") + name + QString(".fd"),
                   "\\DeclareFontFamily{U}{" + n + "}{}\n\\DeclareFontShape{U}{" + n +
                       "}{m}{n}{<-> " + n + "}{}\n") ||
        !writeFile(work + u'/' + name + QString(".sty"),
                   "\\ProvidesPackage{" + n + "}\n\\DeclareMathAlphabet{\\" +
                       Alphabets::mathCommand(kind).toUtf8() + "}{U}{" + n + "}{m}{n}\n"))
        return QString("files not written");
    const Platform::ProcessResult vf = Platform::runProgram(
        Platform::texProgram(QString("vptovf")),
        {name + QString(".vpl"), name + QString(".vf"), name + QString(".tfm")}, work);
    return vf.exitCode == 0 ? QString() : QString("vptovf: ") + QString::fromUtf8(vf.output);
}

} // namespace BuiltAlphabet
