/*
 * Turns opcode bytes into the format's names. An opcode in a group gets the group's prefix and its
 * place there, a single one gets its fixed name from plainName(), and what is left is called
 * undefined. The listing uses name() when it reports a file that is cut short, and plainName() for
 * its labels.
 */
#include "viewers/dviopcodes.h"

namespace Dvi {

namespace {

// "prefix" + the opcode's place in its group, counted from first.
QByteArray numbered(const char* prefix, int opcode, int first)
{
    return prefix + QByteArray::number(opcode - first);
}

} // namespace

QByteArray name(quint8 opcode)
{
    if (opcode < kSet1)
        return numbered("set_char_", opcode, 0);
    // Opcodes below 128 have already returned, so the upper bound is enough here: 131 gives
    // "set4".
    if (opcode < kSetRule)
        return numbered("set", opcode, kSet1 - 1);
    if (opcode >= kPut1 && opcode < kPutRule)
        return numbered("put", opcode, kPut1 - 1);
    if (opcode >= kRight1 && opcode <= kRight4)
        return numbered("right", opcode, kRight1 - 1);
    // This group counts from 0, unlike right and down: 147 is "w0", while 143 is "right1".
    if (opcode >= kW0 && opcode < kX0)
        return numbered("w", opcode, kW0);
    if (opcode >= kX0 && opcode < kDown1)
        return numbered("x", opcode, kX0);
    if (opcode >= kDown1 && opcode <= kDown4)
        return numbered("down", opcode, kDown1 - 1);
    if (opcode >= kY0 && opcode < kZ0)
        return numbered("y", opcode, kY0);
    if (opcode >= kZ0 && opcode < kFntNum0)
        return numbered("z", opcode, kZ0);
    if (opcode >= kFntNum0 && opcode <= kFntNum63)
        return numbered("fnt_num_", opcode, kFntNum0);
    if (opcode >= kFnt1 && opcode <= kFnt4)
        return numbered("fnt", opcode, kFnt1 - 1);
    if (opcode >= kXxx1 && opcode <= kXxx4)
        return numbered("xxx", opcode, kXxx1 - 1);
    if (opcode >= kFntDef1 && opcode <= kFntDef4)
        return numbered("fnt_def", opcode, kFntDef1 - 1);
    if (const char* plain = plainName(opcode))
        return plain;
    // Reached by 250 to 255, which lie in no group and have no fixed name.
    return numbered("undefined_", opcode, 0);
}

const char* plainName(quint8 opcode)
{
    switch (opcode) {
    case kSetRule:
        return "set_rule";
    case kPutRule:
        return "put_rule";
    case kNop:
        return "nop";
    case kBop:
        return "bop";
    case kEop:
        return "eop";
    case kPush:
        return "push";
    case kPop:
        return "pop";
    case kPre:
        return "pre";
    case kPost:
        return "post";
    case kPostPost:
        return "post_post";
    default:
        return nullptr;
    }
}

} // namespace Dvi
