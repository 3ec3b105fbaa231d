#include "platform/textbytes.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace Platform {

namespace {

// The length of the valid UTF-8 sequence that bytes begin with; 0 when they
// begin with none: a lead byte without all its continuation bytes, an
// overlong form, a surrogate or a code point past U+10FFFF (RFC 3629).
qsizetype utf8SequenceLength(QByteArrayView bytes)
{
    const auto byte = [&bytes](qsizetype i) { return uchar(bytes.at(i)); };
    const uchar lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    // The range of the first continuation byte, narrower after some leads.
    uchar low = 0x80;
    uchar high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : low;   // overlong below
        high = lead == 0xed ? 0x9f : high; // surrogates above
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        low = lead == 0xf0 ? 0x90 : low;   // overlong below
        high = lead == 0xf4 ? 0x8f : high; // past U+10FFFF above
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    }
    return length;
}

// The code point of a valid UTF-8 sequence (utf8SequenceLength's). Taken
// from the bytes, not from a decoded text: a decoder drops a lone U+FEFF as
// a byte order mark and gives nothing.
char32_t codePointOf(QByteArrayView sequence)
{
    const auto byte = [&sequence](qsizetype i) { return char32_t(uchar(sequence.at(i))); };
    if (sequence.size() == 1)
        return byte(0);
    // The lead byte keeps 5, 4 or 3 bits; each continuation byte 6.
    char32_t code = byte(0) & (0x7fu >> sequence.size());
    for (qsizetype i = 1; i < sequence.size(); ++i)
        code = (code << 6) | (byte(i) & 0x3fu);
    return code;
}

// Whether a character is a control or a format character (category Cf: the
// bidirectional controls, which reverse what follows, and the zero-width and
// other invisible characters).
bool isHidingOrMoving(char32_t code)
{
    const QChar::Category category = QChar::category(code);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

QString textOfBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString bytesShownApart(QByteArrayView bytes)
{
    const auto escaped = [](QByteArrayView some) {
        QString text;
        for (const char byte : some)
            text += u"\\x"_s + QString::number(uchar(byte), 16).rightJustified(2, u'0');
        return text;
    };
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = utf8SequenceLength(bytes.sliced(at));
        if (length == 0) {
            text += escaped(bytes.sliced(at, 1));
            ++at;
        } else if (bytes.at(at) == '\\') {
            text += u"\\\\"_s;
            ++at;
        } else {
            const QByteArrayView sequence = bytes.sliced(at, length);
            const char32_t code = codePointOf(sequence);
            if (isHidingOrMoving(code))
                text += escaped(sequence);
            else
                text += QChar::fromUcs4(code);
            at += length;
        }
    }
    return text;
}

QString nameShownApart(const QString& name)
{
    return bytesShownApart(QFile::encodeName(name));
}

} // namespace Platform
