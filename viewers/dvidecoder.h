#pragma once
// Decoding a DVI file into its listing, opcode by opcode, from its first byte
// to its end or to post_post. Nothing in the file is checked: any file is
// listed by the same rules. Every read is bounds-checked: a file that ends
// inside an opcode's parameters, or whose special claims more bytes than are
// left, ends the listing with a row that names the opcode and its offset.
#include "viewers/dvilisting.h"

#include <QByteArrayView>
#include <QString>

namespace DviDecoder {

// The listing of data; fontChangesOnly keeps only the rows of page
// boundaries, font selections and definitions, preamble and postamble.
DviListing decode(QByteArrayView data, bool fontChangesOnly);

// The listing of the file at path; false, with the reason in error, when the
// file cannot be read.
bool decodeFile(const QString& path, bool fontChangesOnly, DviListing& listing, QString* error);

} // namespace DviDecoder
