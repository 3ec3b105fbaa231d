#include "platform/textbytes.h"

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

// Whether one character, of one or two UTF-16 units, is a control or a
// format character (category Cf: the bidirectional controls, which reverse
// what follows, and the zero-width and other invisible characters).
bool isHidingOrMoving(const QString& character)
{
    const char32_t code = character.size() == 2
                              ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                              : character.front().unicode();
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
            const QString character = QString::fromUtf8(bytes.sliced(at, length));
            text += isHidingOrMoving(character) ? escaped(bytes.sliced(at, length)) : character;
            at += length;
        }
    }
    return text;
}

} // namespace Platform
