#include "fontnames/berry.h"

#include "core/module1.h"
#include "fontnames/fontlookup.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace Module1 {

namespace {

// Position 1 to 4 of a name always exist: the parse pads the name with blanks.
constexpr int kPadding = 12;

bool isVariantDigit(QChar c)
{
    return c >= u'5' && c <= u'9';
}

// Whether the letter may follow the variant digit: the module's table lists
// the letters of the digits 5 to 9 in its entries 1 to 5.
bool pairsWith(QChar digit, QChar letter)
{
    const int entry = digit.digitValue() - 4;
    return Module1::variants[size_t(entry)].contains(letter, Qt::CaseInsensitive);
}

// The codes of a variant part in order, or the first invalid code in bad.
QStringList variantCodes(const QString& part, QString& bad)
{
    QStringList codes;
    for (qsizetype i = 0; i < part.size();) {
        const QChar c = part.at(i);
        if (!isVariantDigit(c)) {
            codes << QString(c);
            ++i;
            continue;
        }
        // A variant digit takes the next character with it; alone at the end
        // it is no code.
        const QString code = part.mid(i, 2);
        if (code.size() < 2 || !pairsWith(c, code.at(1))) {
            bad = code;
            return {};
        }
        codes << code;
        i += 2;
    }
    return codes;
}

void fail(BerryNameRecord& record, const QString& message)
{
    record.insert(u"ErrorMsg"_s, message);
}

void succeed(BerryNameRecord& record)
{
    record.insert(u"OK"_s, u"Y"_s);
}

} // namespace

bool isdigit(const QString& text)
{
    return !text.isEmpty() && text.at(0) >= u'0' && text.at(0) <= u'9';
}

QString getWeight(const QString& letter)
{
    static const struct {
        char letter;
        const char* names;
    } kWeights[] = {
        {'a', "Thin\tHairline"},
        {'b', "Bold"},
        {'c', "Black"},
        {'d', "Demi"},
        {'h', "Heavy\tHeavyface"},
        {'j', "ExtraLight"},
        {'k', "Book"},
        {'l', "Light"},
        {'m', "Medium"},
        {'p', "Poster"},
        {'r', "Regular\tRoman\tNormal"},
        {'s', "Semibold"},
        {'u', "Ultra"},
        {'x', "ExtraBold\tExtraBlack"},
    };
    if (letter.size() != 1)
        return {};
    const QChar wanted = letter.at(0).toLower();
    for (const auto& weight : kWeights) {
        if (wanted == QLatin1Char(weight.letter))
            return QString::fromLatin1(weight.names);
    }
    return {};
}

QString getenc(const QString& name)
{
    const auto begins = [&](const char* prefix) {
        return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    };
    const auto ends = [&](const char* ending) {
        return name.endsWith(QLatin1String(ending), Qt::CaseInsensitive);
    };
    const QString t1 = u" encoding t1"_s;
    const QString ly1 = u" encoding ly1"_s;
    if (begins("T1-"))
        return t1;
    if (begins("OT1-"))
        return {};
    if (begins("LY1-"))
        return ly1;
    if (ends("7t") || ends("9t"))
        return {};
    if (ends("8r"))
        return u" encoding 8r"_s;
    if (ends("8t"))
        return t1;
    if (ends("8y") || ends("9x"))
        return ly1;
    if (ends("9d") || ends("9e"))
        return t1;
    return {};
}

void parseBerryName(const QString& name, BerryNameRecord& record)
{
    QString text = QString(name).remove(u'_').trimmed();
    record.insert(u"OK"_s, u"N"_s);
    record.insert(u"orig"_s, text);
    if (isexceptional(text)) {
        succeed(record);
        return;
    }

    // The design size: the last digit, and the one before it when below 8.
    if (text.size() > 1 && isdigit(text.right(1))) {
        qsizetype cut = 1;
        const QString before = text.mid(text.size() - 2, 1);
        if (isdigit(before) && before.at(0).digitValue() < 8)
            cut = 2;
        record.insert(u"size"_s, text.right(cut));
        text.chop(cut);
    }
    text += QString(kPadding, u' ');

    const QString supplierCode = text.left(1);
    record.insert(u"SupplierCode"_s, supplierCode);
    const bool noSupplier = supplierCode.compare("z"_L1, Qt::CaseInsensitive) == 0;
    if (noSupplier) {
        record.insert(u"Supplier"_s, u"-"_s);
    } else {
        const QString supplier = getSupplier(supplierCode);
        if (supplier.isEmpty()) {
            fail(record, u"Unrecognized supplier ID: '"_s + supplierCode + u'\'');
            return;
        }
        record.insert(u"Supplier"_s, supplier);
    }

    const QString familyCode = text.mid(1, 2);
    QString family = u"-"_s;
    if (!noSupplier) {
        record.insert(u"FamilyCode"_s, familyCode);
        // FontSite's fonts have no typeface codes of their own: the family is
        // named after a font file of that supplier.
        family = getfamily(supplierCode == u'5' ? supplierCode + familyCode : familyCode);
    }
    if (family.isEmpty()) {
        record.insert(u"Family"_s, u"Unrecognized"_s);
        record.insert(u"Remarks"_s, u"Unrecognized Font Family ID: '"_s + familyCode + u'\'');
    } else {
        record.insert(u"Family"_s, family);
    }

    const QString weightCode = text.mid(3, 1);
    record.insert(u"WeightCode"_s, weightCode);
    const QString weight = getWeight(weightCode);
    if (weight.isEmpty()) {
        fail(record, u"Unrecognized Font Weight ID: '"_s + weightCode + u'\'');
        return;
    }
    record.insert(u"Weight"_s, weight);

    const QString rest = text.mid(4).trimmed();
    if (rest.isEmpty()) {
        succeed(record);
        return;
    }

    // The encoding part begins at the last digit 5 to 9.
    qsizetype encodingStart = rest.size();
    for (qsizetype i = rest.size() - 1; i >= 0; --i) {
        if (isVariantDigit(rest.at(i))) {
            encodingStart = i;
            break;
        }
    }
    const QString variantPart = rest.left(encodingStart);
    const QString encodingPart = rest.mid(encodingStart);
    record.insert(u"vlist"_s, variantPart);
    if (encodingPart.size() == 1) {
        fail(record, u"Digit "_s + encodingPart + u" at end of name not understood"_s);
        return;
    }
    if (encodingPart.size() >= 2)
        record.insert(u"Encoding"_s, encodingPart.left(2));
    // The third character, the width, is not recorded.
    if (encodingPart.size() >= 3)
        record.insert(u"endvalues"_s, encodingPart.mid(3));

    if (variantPart.isEmpty()) {
        succeed(record);
        return;
    }
    QString bad;
    const QStringList codes = variantCodes(variantPart, bad);
    if (!bad.isEmpty()) {
        fail(record, u"UnknownVariant: '"_s + bad + u'\'');
        return;
    }
    QStringList names;
    for (const QString& code : codes)
        names << getVariant(code);
    record.insert(u"vr"_s, codes);
    record.insert(u"vrv"_s, names);
    succeed(record);
}

} // namespace Module1
