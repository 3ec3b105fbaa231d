#pragma once
// What the DVI listing file holds for a listing, written into memory.
#include "viewers/dvilistingfile.h"

#include <gtest/gtest.h>

#include <QBuffer>

inline QByteArray listingBytes(const DviListing& listing)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(DviListingFile::write(listing, buffer));
    return buffer.data();
}
