/*
 * Pins down the saved state record byte by byte: its 72-byte layout, what the reader accepts and
 * what the writer reports. The tests turn a ParamStore into bytes with recordOf, damage or extend
 * those bytes, and feed them back through streamOf and readState. A record is taken whole or not
 * at all, numbers pass through unchanged, and switches are reduced to on or off. Hosts keep such
 * records in their projects, so a change that breaks these expectations also breaks reading what
 * was saved before.
 */
#include "limitedstream.h"
#include "memorystreams.h"
#include "statestream.h"
#include "storerecord.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

using kvtest::bytesOf;
using kvtest::streamOf;

using kvtest::putInt32;
using kvtest::recordOf;

// Compares the bytes, because a NaN is unequal to itself under ==.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(StateRecord, AfterConstructionIsTheKnownSeventyTwoBytes)
{
    // Changing a default value, the field order or a field's size makes this comparison fail.
    const std::vector<uint8_t> expected = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe8, 0x3f, //
        0x7c, 0x29, 0x3c, 0x68, 0x76, 0x5d, 0xea, 0x3f, //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x3f, //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xe0, 0x3f, //
        0x5d, 0x51, 0x4a, 0x08, 0x56, 0x55, 0xe5, 0x3f, //
        0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xe6, 0x3f, //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xf0, 0x3f, //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, //
    };
    EXPECT_EQ(recordOf(ParamStore{}), expected);
}

TEST(StateRecord, ShortOrMissingStreamChangesNothing)
{
    ParamStore written;
    written.level = 0.1;
    written.highPass = true;
    const auto record = recordOf(written);

    // 64 bytes end just before the two switch fields and 71 are one byte short of a record. Even
    // then no field may change, so the reader cannot fill the store as it goes.
    for (size_t length : {size_t(0), size_t(8), size_t(64), size_t(71)})
    {
        SCOPED_TRACE(length);
        ParamStore store;
        // A value that is not the default, so that a reader resetting the store on failure would
        // be noticed as well.
        store.mix = 0.25;
        auto stream = streamOf({record.begin(), record.begin() + static_cast<long>(length)});
        EXPECT_EQ(readState(store, stream), kResultFalse);
        EXPECT_EQ(store.mix, 0.25);
        EXPECT_EQ(store.level, ParamStore{}.level);
        EXPECT_FALSE(store.highPass);
    }
    ParamStore store;
    EXPECT_EQ(readState(store, nullptr), kResultFalse);
    EXPECT_EQ(writeState(store, nullptr), kResultFalse);
}

TEST(StateRecord, ReadsFieldsAsStoredAndSwitchesBySign)
{
    struct Case
    {
        int32_t highPassField;
        int32_t bypassField;
        bool highPass;
        bool bypass;
    };
    // A field above zero means on, so 2 and 7 count as on while -1, -5 and the smallest integer
    // count as off. Testing for non-zero would get the negative ones wrong.
    const Case cases[] = {{1, 0, true, false},
                          {2, -1, true, false},
                          {0, 7, false, true},
                          {-5, 1, false, true},
                          {std::numeric_limits<int32_t>::min(), 0, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.highPassField);
        ParamStore written;
        // Values outside 0 to 1 and a NaN must come back as they were; the reader neither clamps
        // nor rejects them.
        written.level = 1.5;
        written.rate = -0.2;
        written.mix = std::numeric_limits<double>::quiet_NaN();
        auto record = recordOf(written);
        record[0] = 0xAB; // the leading word is ignored
        putInt32(record, 64, c.highPassField);
        putInt32(record, 68, c.bypassField);

        ParamStore store;
        ASSERT_EQ(readState(store, streamOf(record)), kResultOk);
        EXPECT_EQ(store.level, 1.5);
        EXPECT_EQ(store.rate, -0.2);
        EXPECT_TRUE(sameBits(store.mix, written.mix));
        EXPECT_EQ(store.highPass, c.highPass);
        EXPECT_EQ(store.bypass, c.bypass);
    }
}

TEST(StateRecord, LongerStreamIsReadUpToTheRecordOnly)
{
    auto record = recordOf(ParamStore{});
    record.insert(record.end(), {1, 2, 3, 4});
    auto stream = streamOf(record);
    ParamStore store;
    ASSERT_EQ(readState(store, stream), kResultOk);
    int64 position = 0;
    stream->tell(&position);
    // Of the 76 bytes the last 4 stay unread, so whatever follows the record in the stream is
    // still there for the next reader.
    EXPECT_EQ(position, kStateRecordSize);
}

TEST(StateRecord, RoundTripNormalisesLeadingWordAndSwitches)
{
    ParamStore written;
    written.depth = 0.123456789;
    written.bypass = true;
    auto record = recordOf(written);
    auto odd = record;
    odd[3] = 0x7F;
    putInt32(odd, 64, 9);
    putInt32(odd, 68, 42);

    ParamStore store;
    ASSERT_EQ(readState(store, streamOf(odd)), kResultOk);
    auto again = recordOf(store);
    // The 9 read from the high-pass field is written back as 1, so the expected record is patched
    // to match. Bypass needs no patch: it was on when the record was made, and the 42 also comes
    // back as 1.
    putInt32(record, 64, 1);
    EXPECT_EQ(again, record);
    EXPECT_EQ(recordOf(store), again);
}

TEST(StateRecord, WriterReportsAStreamThatTakesTooLittle)
{
    for (int32 capacity : {0, 4, 40, 71})
    {
        SCOPED_TRACE(capacity);
        kvtest::LimitedStream stream(capacity);
        EXPECT_EQ(writeState(ParamStore{}, &stream), kResultFalse);
    }
    // Room for exactly one record is enough; together with 71 above, this fixes the limit to the
    // byte.
    kvtest::LimitedStream roomy(kStateRecordSize);
    EXPECT_EQ(writeState(ParamStore{}, &roomy), kResultOk);
}
