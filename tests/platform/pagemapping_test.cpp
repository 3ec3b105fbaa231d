// Mapping a buffer's pages ahead of filling it touches nothing outside the
// range it is given, however that range lies on the pages.
#include "platform/pagemapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(MapPagesForWriting, LeavesEveryByteOutsideItsRangeAsItWas)
{
    // From less than a page to several threads' worth, at odd offsets.
    const struct {
        std::size_t offset;
        std::size_t bytes;
    } cases[] = {{1, 100}, {3, 4096 * 3 + 5}, {4095, 4097}, {17, (std::size_t(5) << 20) + 123}};
    for (const auto& c : cases) {
        std::vector<char> buffer(c.offset + c.bytes + 8192, 'x');
        Platform::mapPagesForWriting(buffer.data() + c.offset, c.bytes);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.begin() + std::ptrdiff_t(c.offset),
                                [](char b) { return b == 'x'; }))
            << c.offset << "+" << c.bytes;
        EXPECT_TRUE(std::all_of(buffer.begin() + std::ptrdiff_t(c.offset + c.bytes), buffer.end(),
                                [](char b) { return b == 'x'; }))
            << c.offset << "+" << c.bytes;
    }
}
