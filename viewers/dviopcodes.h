#pragma once
// The opcodes of the DVI format that the lister tells apart.
#include <QByteArray>

namespace Dvi {

inline constexpr quint8 kSet1 = 128; // set1-set4
inline constexpr quint8 kSetRule = 132;
inline constexpr quint8 kPut1 = 133; // put1-put4
inline constexpr quint8 kPutRule = 137;
inline constexpr quint8 kNop = 138;
inline constexpr quint8 kBop = 139;
inline constexpr quint8 kEop = 140;
inline constexpr quint8 kPush = 141;
inline constexpr quint8 kPop = 142;
inline constexpr quint8 kRight1 = 143;
inline constexpr quint8 kRight4 = 146;
inline constexpr quint8 kW0 = 147; // w0-w4
inline constexpr quint8 kX0 = 152; // x0-x4
inline constexpr quint8 kDown1 = 157;
inline constexpr quint8 kDown4 = 160;
inline constexpr quint8 kY0 = 161; // y0-y4
inline constexpr quint8 kZ0 = 166; // z0-z4
inline constexpr quint8 kFntNum0 = 171;
inline constexpr quint8 kFntNum63 = 234;
inline constexpr quint8 kFnt1 = 235;
inline constexpr quint8 kFnt4 = 238;
inline constexpr quint8 kXxx1 = 239;
inline constexpr quint8 kXxx4 = 242;
inline constexpr quint8 kFntDef1 = 243;
inline constexpr quint8 kFntDef4 = 246;
inline constexpr quint8 kPre = 247;
inline constexpr quint8 kPost = 248;
inline constexpr quint8 kPostPost = 249;

// The opcodes that are listed while only font changes are shown: page
// boundaries, font selections and definitions, preamble and postamble.
constexpr bool isFontChange(quint8 opcode)
{
    return opcode == kBop || opcode == kEop ||
           (opcode >= kFntNum0 && opcode <= kFntDef4 && (opcode < kXxx1 || opcode > kXxx4)) ||
           (opcode >= kPre && opcode <= kPostPost);
}

// The format's own name of an opcode ("fnt_def1", "set_char_65", "undefined_250").
QByteArray name(quint8 opcode);
// The name of an opcode that takes no number ("bop", "set_rule"); null for the others.
const char* plainName(quint8 opcode);

} // namespace Dvi
