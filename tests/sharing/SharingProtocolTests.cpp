/*
 * Feeds the reply parser text that is broken, oversized or of the wrong type, and checks the exact
 * text that searches and file paths turn into. A reply that cannot be read comes back with a total
 * of 0 and no records, while a single odd value is converted or clamped and its record kept. No
 * server takes part.
 */
#include "sharing/service/SharingProtocol.h"

#include <gtest/gtest.h>

namespace qb7::test
{

namespace
{
    SearchReply parse (const std::string& json) { return parseSearchReply (Bytes (json.begin(), json.end())); }
} // namespace

TEST (SharingProtocol, NumbersThatDoNotFitAndBrokenTextReadAsNoResults)
{
    EXPECT_TRUE (parse (R"({"totalResults":1,"results":[4444444444444444444444444]})").records.empty());
    EXPECT_TRUE (parse ("{\xf2\xf2\xf2\xf2").records.empty());
    // A long fraction only loses precision, so its record is kept, whereas the same digits as a
    // whole number fit no 64-bit integer.
    EXPECT_EQ (parse (R"({"totalResults":1,"results":[0.4444444444444444444444444]})").records.size(), 1u);
}

TEST (SharingProtocol, AReplyWithAHugeExponentIsRefusedAndAnOrdinaryOneRead)
{
    // JUCE gathers an exponent's digits in an int, which a long run overflows.
    for (const auto* json : { R"({"totalResults":1E5555555555,"results":[{}]})",
                              R"({"totalResults":1,"results":[{"rating":2.5e-5555555555}]})" })
        EXPECT_EQ (parse (json).totalResults, 0) << json;

    // Ordinary exponents must still work, so 2E+1 is 20. The long exponent inside a string is just
    // text and must not get the reply refused.
    const auto reply = parse (R"({"totalResults":2E+1,"results":[{"rating":1e3},{"e":"1E5555555555"}]})");
    EXPECT_EQ (reply.totalResults, 20);
    ASSERT_EQ (reply.records.size(), 2u);
    EXPECT_EQ (reply.records[0].getInt ("rating"), 1000);

    // A number in quotes is read as carefully.
    const auto quoted = parse (R"({"totalResults":"3E3000000000","results":[{"rating":"-1e3000000000","id":"42"}]})");
    // Values out of range stop at the nearest limit of int.
    EXPECT_EQ (quoted.totalResults, std::numeric_limits<int>::max());
    ASSERT_EQ (quoted.records.size(), 1u);
    EXPECT_EQ (quoted.records[0].getInt ("rating"), std::numeric_limits<int>::min());
    EXPECT_EQ (quoted.records[0].getId(), 42);
}

TEST (SharingProtocol, ASearchSendsItsKeysInOrderAndNoValueCanAddOne)
{
    SearchRequest request;
    request.productModel = 0x15;
    EXPECT_EQ (makeSearchBody (request),
               "terms=&field=0&setup=0&product=0&searchType=preset&itemsPerPage=15&pageNumber=1");

    request = { ResultKind::cab, "Rock & Roll", juce::String (u8"a=\u00e9+"), 3, 7, 0x14, allItemsPerPage, 2,
                "genre",         true };
    // An escaped & cannot start another key. The accented letter goes out as its two UTF-8 bytes,
    // C3 A9.
    EXPECT_EQ (makeSearchBody (request),
               "terms=Rock%20%26%20Roll&field=3&setup=7&product=14&searchType=cab&itemsPerPage=0"
               "&pageNumber=2&sortBy=genre&isSortedForwards=1&filterText=a%3D%C3%A9%2B");

    EXPECT_EQ (getProductCode (0x10, ResultKind::preset), 11);
    EXPECT_EQ (getProductCode (0x10, ResultKind::cab), 0);
}

TEST (SharingProtocol, AFileNameCannotLeaveItsFolder)
{
    // The slash stays a separator, but % becomes %25, so %2e cannot turn into a dot when the path
    // is decoded.
    EXPECT_EQ (makeFilePath (ResultKind::cab, "old/a b?#%2e.syx"), "/cabs/old/a%20b%3F%23%252e.syx");

    for (const auto* name : { "", "..", "../admin", "a/../../b", "a\\..\\b" })
        EXPECT_FALSE (makeFilePath (ResultKind::preset, name)) << name;
}

TEST (SharingProtocol, RubbishIsAReplyWithoutResults)
{
    // The last text opens a million brackets, which would exhaust the stack of a parser that
    // recursed without limit.
    for (const auto& json :
         std::vector<std::string> { "", "<html>", "{}", "[1]", "\xff\xfe\x80", "\xc3",
                                    R"({"totalResults":-4,"results":[{}]})", std::string (1 << 20, '[') })
    {
        const auto reply = parse (json);
        EXPECT_EQ (reply.totalResults, 0) << json.substr (0, 40);
        EXPECT_TRUE (reply.records.empty());
    }
}

TEST (SharingProtocol, ValuesOfTheWrongTypeAreConverted)
{
    const auto reply =
        parse (R"({"totalResults":"12","results":[{"id":"7","name":5,"song":{},"quorrel":1,"downloads":1e99},3]})");
    EXPECT_EQ (reply.totalResults, 12);
    ASSERT_EQ (reply.records.size(), 2u);

    const auto& record = reply.records[0];
    EXPECT_EQ (record.getId(), 7);
    EXPECT_EQ (record.getText ("name"), "5");
    EXPECT_EQ (record.getText ("song"), "");
    EXPECT_TRUE (record.getFlag ("quorrel"));
    EXPECT_EQ (record.getInt ("downloads"), std::numeric_limits<int>::max());
    // The bare 3 in the list still counts as a record, but its file name reads as empty.
    EXPECT_EQ (reply.records[1].getFileName(), "");
}

} // namespace qb7::test
