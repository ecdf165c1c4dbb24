/*
 * Checks the byte level of the protocol both ways: requests are compared with written-out bytes,
 * and replies, dumps and whole files are read back, both intact and damaged. The helpers build
 * frames from hex payloads, so a case states little more than function and payload. presetDump and
 * cabDump are small dumps with matching checksums that the later tests join, cut or spoil as
 * copies. The last test feeds random damage to the readers.
 */
#include "device/protocol/DeviceReplies.h"
#include "device/protocol/DumpRequests.h"
#include "device/protocol/ReplyPairing.h"
#include "device/protocol/SysExCodec.h"
#include "device/protocol/SysExFiles.h"
#include "device/protocol/SysExScanner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb7::test
{
namespace
{

Bytes hex (const juce::String& text)
{
    juce::MemoryBlock block;
    block.loadFromHexString (text);
    return { asBytes (block).begin(), asBytes (block).end() };
}

Bytes frame (int function, const juce::String& payload = {}, uint8_t model = ModelByte::qb7)
{
    return buildSysExMessage (SysExFunction (function), hex (payload), model);
}

// Six bytes stand before the payload (F0, 00 01 74, model, function) and two after it (checksum,
// F7), so a message shorter than 8 bytes must not be passed.
Bytes payloadOf (const Bytes& message) { return { message.begin() + 6, message.end() - 2 }; }

Bytes join (const std::vector<Bytes>& pieces)
{
    Bytes all;

    for (const auto& piece : pieces)
        append (all, piece);

    return all;
}

std::vector<Bytes> scan (const Bytes& blob, uint8_t model = ModelByte::qb7)
{
    std::vector<Bytes> found;

    for (SysExScanner scanner (blob, model); const auto message = scanner.readNextMessage();)
        found.push_back (*message);

    return found;
}

// Numbers go low seven bits first. The header counts 02 00 00, two words; the data holds 7F 7F 7F,
// cut to 0xFFFF, and 01 01 00, which is 1 + 128 = 0x81. The footer is their XOR: 0xFFFF ^ 0x81 =
// 0xFF7E, sent as 7E 7E 03.
const std::vector<Bytes> presetDump { frame (0x77, "01 02 02 00 00"), frame (0x78, "02 00 7F 7F 7F 01 01 00"),
                                      frame (0x79, "7E 7E 03") };
// The number is 0x48 + 128 = 200. A word here has 32 bits and takes five bytes, the last with four
// bits; with one word, the footer repeats it.
const std::vector<Bytes> cabDump { frame (0x7A, "48 01 01 00"), frame (0x7B, "01 00 7F 7F 7F 7F 0F"),
                                   frame (0x7C, "7F 7F 7F 7F 0F") };

} // namespace

TEST (Frames, RequestsAreExactlyWhatTheUnitExpects)
{
    // The byte before F7 is the XOR of those before it, cut to seven bits: F0 ^ 00 ^ 01 ^ 74 ^ 7F
    // ^ 00 = FA, so 7A.
    EXPECT_EQ (buildProbeRequest(), hex ("F0 00 01 74 7F 00 7A F7"));
    EXPECT_EQ (buildFirmwareVersionRequest (0x15), hex ("F0 00 01 74 15 08 18 F7"));
    EXPECT_EQ (buildDeviceStatusRequest (0x15), hex ("F0 00 01 74 15 47 57 F7"));
    EXPECT_EQ (buildPresetDumpRequest ({ 0, 0, 0 }, 0x15).frame, hex ("F0 00 01 74 15 03 00 00 00 13 F7"));
    EXPECT_EQ (payloadOf (buildPresetDumpRequest ({ 1, 2, 3 }, 0x03).frame), hex ("01 02"));
    // 200 is 1 * 128 + 0x48. Model 0x15 takes the low part first, 0x07 the high part first, and
    // 0x05 the low part alone.
    EXPECT_EQ (payloadOf (buildDump19Request (200, 0x15).frame), hex ("48 01"));
    EXPECT_EQ (payloadOf (buildDump19Request (200, 0x07).frame), hex ("01 48"));
    EXPECT_EQ (payloadOf (buildDump19Request (200, 0x05).frame), hex ("48"));
    EXPECT_EQ (payloadOf (buildBlockDumpRequest (206, 0x15).frame), hex ("4E 01"));
    EXPECT_EQ (payloadOf (buildPresetDumpHeader ({ 0, 0, 4096 }, 0x15)), hex ("00 00 00 20 00"));
    EXPECT_EQ (payloadOf (buildDump7AHeader ({ 200, 1024 }, 0x07)), hex ("01 48 00 08"));
    EXPECT_EQ (payloadOf (buildBlockDumpHeader ({ 58, 300, 0x7F }, 0x15)), hex ("3A 00 2C 02"));
    EXPECT_EQ (payloadOf (buildBlockDumpChunks (std::vector<uint16_t> { 0xFFFF }, 0x15)), hex ("01 00 7F 7F 03"));
}

TEST (Frames, ScanningSkipsWhatLiesBetweenFrames)
{
    // stray has an F7 in its middle and comes back whole all the same; cutShort has no F7 and ends
    // where the next F0 begins.
    const auto a = frame (0x08), stray = hex ("F0 00 01 74 15 01 F7 02 F7"), cutShort = hex ("F0 00 01 74 15 01 02");

    EXPECT_EQ (scan (join ({ hex ("01 02"), a, hex ("0D 0A"), stray, a, hex ("F0 00 01") })),
               (std::vector { a, stray, a }));
    EXPECT_EQ (scan (join ({ cutShort, a })), (std::vector { cutShort, a }));

    // One message for this model, one for another model and one with a different start altogether,
    // so each wider filter counts one more.
    const auto mixed = join ({ a, frame (0x08, {}, 0x03), hex ("F0 7E 01 F7") });
    EXPECT_EQ (SysExScanner (mixed, ModelByte::qb7).getMessageCount(), 1);
    EXPECT_EQ (SysExScanner (mixed, ModelByte::anyModel).getMessageCount(), 2);
    EXPECT_EQ (SysExScanner (mixed, ModelByte::anySysEx).getMessageCount(), 3);
}

TEST (Frames, SplittingLosesNoByte)
{
    // The junk before the first header is kept as a piece of its own, so joining the pieces gives
    // back the blob.
    const auto junk = hex ("01 02"), preset = join (presetDump), blob = join ({ junk, preset, preset });

    for (const auto model : { ModelByte::qb7, ModelByte::anyModel })
        EXPECT_EQ (splitSysExMessages (blob, SysExFunction::presetHeader, model),
                   (std::vector { junk, preset, preset }));

    EXPECT_EQ (splitSysExMessages (preset, SysExFunction::any, ModelByte::qb7), presetDump);
}

TEST (ParamCodec, PacksEightBitsIntoSeven)
{
    const SysExCodec codec;
    // The four bytes are packed from the top bit down: 32 ones fill four groups of seven, and the
    // four left over stand at the top of a fifth, 1111000 = 78.
    EXPECT_EQ (payloadOf (codec.buildSetPresetValue13 (0xFFFFFFFF)),
               hex ("4E 01 0D 00 01 00 00 00 04 00 7F 7F 7F 7F 78"));
    // The value goes as the float 1.0, bytes 00 00 80 3F, which regroup into 00 00 10 03 78.
    EXPECT_EQ (payloadOf (codec.buildSetPresetValue10 (1)), hex ("4E 01 0A 00 01 00 00 00 04 00 00 00 10 03 78"));

    // The packed size is size * 8 / 7 rounded up: 36 bytes are 288 bits, so 42 groups.
    for (const auto& [size, packedSize] : { std::pair (0, 0), { 7, 8 }, { 8, 10 }, { 36, 42 }, { 1024, 1171 } })
    {
        Bytes data ((size_t) size);
        std::ranges::generate (data, [n = 0]() mutable { return (uint8_t) (n += 77); });

        const auto message = codec.buildRequest (58, 2012, ParamAction::query, data);
        // The 18 are the 8 bytes around the payload and the 10 of its fixed fields: effect,
        // parameter, action, a further field and the data size, two bytes each.
        EXPECT_EQ ((int) message.size(), 18 + packedSize);
        EXPECT_EQ (SysExCodec::parseParamMessage (message).value().data, data);
    }
}

TEST (ParamCodec, OtherModelsGetNoActionsOrFixedIds)
{
    const SysExCodec codec { ModelByte::vornTwo };
    EXPECT_EQ (payloadOf (codec.buildSetPresetValue10 (1)), hex ("00 00 00 00 00 00 00 00 04 00 00 00 10 03 78"));
    EXPECT_EQ (payloadOf (codec.buildSetParam2002 (58, 1)), hex ("3A 00 00 00 00 00 00 00 04 00 00 00 10 03 78"));
}

TEST (ParamCodec, NamesAreSevenBitAndThirtyTwoLong)
{
    const auto sent = [] (const juce::String& name)
    {
        return SysExCodec::parseParamMessage (SysExCodec().buildSetSceneName (2, name)).value();
    };

    EXPECT_EQ (sent ("Lead").paramId, 57);
    // The accented e is 0xE9; without its top bit it is 0x69, the letter i. Asking for 99
    // characters gives the 32 that there are.
    EXPECT_EQ (sent (juce::String::fromUTF8 ("Caf\xc3\xa9")).textAt (4, 99),
               juce::String ("Cafi").paddedRight (' ', 32));
    EXPECT_EQ (sent (juce::String::repeatedString ("x", 40)).data.size(), 36u);
}

TEST (ParamCodec, RefusesDataThatIsTooLongOrMissingAndErrorReplies)
{
    // The size field 01 08 says 1025 bytes, one more than the longest size sent in the packing
    // test, and the 1200 bytes that follow are enough for it, so it is the size that is refused.
    const auto tooLong = frame (1, "3A 00 00 00 0D 00 00 00 01 08" + juce::String::repeatedString (" 00", 1200));
    const auto cutShort = frame (1, "3A 00 00 00 0D 00 00 00 04 00 00 00 00 00");
    const auto refused = frame (1, "3A 00 00 00 12 00 05 00 00 00");

    EXPECT_FALSE (SysExCodec::parseParamMessage (tooLong));
    EXPECT_FALSE (SysExCodec::parseParamMessage (cutShort));

    for (const auto& reply : { cutShort, refused, frame (0x64, "01 00") })
        EXPECT_FALSE (SysExCodec::parseStringReply (reply) || SysExCodec::parseNameReply (reply)
                      || SysExCodec::parseNameAndValuesReply (reply));

    // 0x80 inside the name reads as a space, while the zeros that fill the field up to 32 bytes
    // are left off. The number follows the field.
    auto data = hex ("41 80 42");
    data.resize (32);
    appendU32 (data, 2);
    const auto named =
        SysExCodec::parseNameReply (SysExCodec().buildRequest (62, 12, ParamAction::queryIndexedName, data));
    EXPECT_EQ (named.value().name, "A B");
    EXPECT_EQ (named->number, 2u);
}

TEST (DeviceReplies, VersionsReadAsEachFamilyWritesThem)
{
    // The first byte carries more than the version: 0x42 is 2 with 0x40 set, which marks a beta,
    // and for models 0x03 and 0x06 a 22 reads as Tellurn 2 and a 31 as Orid 1, while 19 stays 19.
    const std::tuple<uint8_t, const char*, const char*> cases[] {
        { 0x15, "02 05", "QB7 2.05" },            { 0x15, "42 05", "QB7 2.05 - beta" },
        { 0x03, "13 01", "Vorn Two 19.01" },      { 0x06, "16 04", "Vorn Two Max Tellurn 2.04" },
        { 0x03, "1F 00", "Vorn Two Orid 1.00" },  { 0x09, "01 02", "Device Id 9 1.02" }
    };

    for (const auto& [model, payload, expected] : cases)
    {
        const auto text = formatFirmwareVersion (parseFirmwareVersionReply (frame (0x08, payload, model)).value());
        EXPECT_EQ (text.modelName + " " + text.versionText, expected);
    }

    const auto full =
        parseFirmwareVersionReply (frame (0x08, "01 04 01 02 03 04 05" + juce::String::repeatedString (" 41", 32)));
    EXPECT_EQ (full.value().otherFields, (std::array<uint32_t, 5> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ (full->buildText.back(), 'A');

    EXPECT_EQ (parseDeviceStatusReply (frame (0x47, "7F 03 68 00 00 02 02 00")).value().values,
               (std::array<uint16_t, 5> { 255, 104, 256, 2, 0 }));
}

TEST (Dumps, AnImageIsOnlyAcceptedWhenItsChecksumHolds)
{
    EXPECT_EQ (collectPresetDump (presetDump).value().words, (std::vector<uint16_t> { 0xFFFF, 0x81 }));
    EXPECT_EQ (collectDump7A (cabDump).value().words, std::vector<uint32_t> { 0xFFFFFFFF });
    EXPECT_EQ (collectDump7A (cabDump)->number, 200u);

    auto preset = presetDump, cab = cabDump;
    // This byte is the second group of the first word, so the word changes by 128 and the XOR no
    // longer meets the footer.
    preset[1][9] ^= 1;
    cab[1][9] ^= 1;
    EXPECT_FALSE (collectPresetDump (preset));
    EXPECT_FALSE (collectDump7A (cab));
    EXPECT_FALSE (collectPresetDump (cabDump));
}

TEST (Dumps, OnlyAWholeDumpIsAccepted)
{
    // An empty image has a checksum of 0, so a dump of zeros that lost its footer would pass a sum begun at 0.
    const std::vector<Bytes> zeros { frame (0x77, "01 02 02 00 00"), frame (0x78, "02 00 00 00 00 00 00 00"),
                                     frame (0x79, "00 00 00") };
    const std::vector<Bytes> system { frame (0x51, "01 00 00"), frame (0x52, "01 00 7F 7F 03"),
                                      frame (0x53, "7F 7F 03") };

    using Dump = std::vector<Bytes>;
    // The dump is taken by value, so the wholes stay intact for the next damage; the comma returns
    // the changed copy.
    const auto drop = [] (Dump dump, size_t index) { return dump.erase (dump.begin() + (long) index), dump; };
    const auto twice = [] (Dump dump, size_t index)
    { return dump.insert (dump.begin() + (long) index, dump[index]), dump; };
    const auto swap = [] (Dump dump) { return std::swap (dump[0], dump[1]), dump; };

    const std::pair<const char*, std::function<bool (const Dump&)>> kinds[] {
        { "preset", [] (const Dump& d) { return collectPresetDump (d).has_value(); } },
        { "cab", [] (const Dump& d) { return collectDump7A (d).has_value(); } },
        { "system", [] (const Dump& d) { return collectSystemDump (d).has_value(); } },
        { "zeros", [] (const Dump& d) { return collectPresetDump (d).has_value(); } },
    };
    const Dump wholes[] { presetDump, cabDump, system, zeros };

    for (size_t k = 0; k < std::size (kinds); ++k)
    {
        const auto& [name, isWhole] = kinds[k];
        const auto& whole = wholes[k];
        EXPECT_TRUE (isWhole (whole)) << name;

        // In turn: no footer, no header, data twice, footer twice, header and data exchanged, and
        // the header alone.
        for (const auto& damaged : { drop (whole, 2), drop (whole, 0), twice (whole, 1), twice (whole, 2), swap (whole),
                                     drop (drop (whole, 2), 1) })
            EXPECT_FALSE (isWhole (damaged)) << name << " " << damaged.size();
    }

    // The header announces one more word than the data holds.
    EXPECT_FALSE (collectPresetDump (Dump { frame (0x77, "01 02 03 00 00"), presetDump[1], presetDump[2] }));
    EXPECT_FALSE (collectDump7A (Dump { frame (0x7A, "48 01 02 00"), cabDump[1], cabDump[2] }));
}

TEST (Dumps, DataWordsThatRunPastTheMessageReadZero)
{
    // Three words are announced and two are here. Cut to 11 bytes it keeps the first word; at 10
    // that word lacks its last byte and reads 0 as a whole, not in part; at 7 the count itself is
    // broken and no word comes out.
    const auto preset = frame (0x78, "03 00 7F 7F 03 01 00 00");
    const auto cut = [&preset] (size_t size) { return Bytes (preset.begin(), preset.begin() + (long) size); };

    const std::pair<Bytes, PresetDumpChunk> cases[] {
        { preset, { 0xFFFF, 1, 0 } }, { cut (11), { 0xFFFF, 0, 0 } }, { cut (10), { 0, 0, 0 } }, { cut (7), {} }
    };

    for (const auto& [message, words] : cases)
        EXPECT_EQ (parsePresetDumpChunk (message), words) << testing::PrintToString (message);

    EXPECT_EQ (parseDump7AChunk (frame (0x7B, "02 00 7F 7F 7F 7F 0F")), (CabDumpChunk { 0xFFFFFFFF, 0 }));
}

TEST (Dumps, ABlockNeedsAllTheWordsItAnnounces)
{
    // The count is 2, and a data message holds one word: 05 01 00 is 5 + 128 = 133. The header's
    // last byte, 7F, comes back as three single bits and a group of four.
    const auto header = frame (0x74, "3A 00 02 00 7F", 0x03), word = frame (0x75, "01 00 05 01 00", 0x03);
    const auto footer = frame (0x76, {}, 0x03);

    EXPECT_EQ (decodeBlockDumpMessages (join ({ header, word, word, footer })),
               (BlockDumpRecord { 58, { 133, 133 }, { 1, 1, 1, 0x0F } }));
    EXPECT_FALSE (decodeBlockDumpMessages (join ({ header, word, footer })));
}

TEST (SysExFiles, AreClassifiedAndDividedByTheirDumps)
{
    using Kind = SysExFileKind;
    const auto preset = join (presetDump), cab = join (cabDump), bundle = frame (0x46, "01 00");

    // A preset and a cab together count as a bundle only behind a 0x46 frame, and a preset header
    // without its data is no preset.
    const std::pair<std::vector<Bytes>, Kind> cases[] {
        { { cab }, Kind::cab },                     { { cab, cab }, Kind::cabs },
        { { preset }, Kind::preset },               { { preset, preset }, Kind::presets },
        { { bundle, preset, cab }, Kind::bundle },  { { bundle, preset, bundle, preset }, Kind::bundles },
        { { frame (0x7D), frame (0x7E), frame (0x7F) }, Kind::firmware },
        { { frame (0x77, "03 00 00 10", 0x03) }, Kind::system },
        { { preset, cab }, Kind::unknown },         { { presetDump[0] }, Kind::unknown },
        { { hex ("F0 7E 00 00 15 77 F7") }, Kind::unknown }
    };

    for (const auto& [pieces, kind] : cases)
        EXPECT_EQ (identifySysExFileKind (join (pieces)), kind);

    const auto file = decodeSysExFile (join ({ bundle, preset, cab }), 0x15).value();
    EXPECT_EQ (file.dumps, (std::vector { preset, cab }));
    EXPECT_EQ (file.bundleHeader.flags, 1);
    EXPECT_FALSE (decodeSysExFile (join ({ preset, frame (0x64, "77 00") }), 0x15));
}

TEST (ReplyPairing, FollowsTheRequestAndReadsAnnouncedCounts)
{
    // These two stand for no match and for a match that announces no count; a number above 0 is
    // the count of replies to expect.
    constexpr int ignored = -1, paired = 0;
    auto damaged = frame (0x08, "01 04");
    damaged[6] ^= 1;

    // A parameter reply must repeat effect, parameter and action; a 0x64 reply pairs by the
    // function in its first byte. A dump header tells how many messages come: 4096 words make 4
    // data messages, 6 with header and footer, and 4097 make 7.
    const std::tuple<Bytes, Bytes, int> cases[] {
        { frame (0x01, "3A 00 01 00 0D 00"), frame (0x01, "3A 00 01 00 0D 00 05 00 00 00"), paired },
        { frame (0x01, "3A 00 01 00 0D 00"), frame (0x01, "3A 00 02 00 0D 00 00 00"), ignored },
        { frame (0x01, "3A 00 01 00 0D 00"), frame (0x01, "3A 00 01 00 01 00 00 00"), ignored },
        { frame (0x01, "3A 00 01 00 0D 00"), frame (0x01, "3B 00 01 00 0D 00 00 00"), ignored },
        { frame (0x01, "3A 00 01 00"), frame (0x01, "3A 00 01 00"), ignored },
        { frame (0x12, "18"), frame (0x64, "12 00"), paired },
        { frame (0x12, "18"), frame (0x64, "13 00"), ignored },
        { frame (0x08), damaged, ignored },
        { frame (0x02), frame (0x02), ignored },
        { frame (0x03), frame (0x77, "00 00 00 20 00"), 6 },
        { frame (0x03), frame (0x77, "00 00 01 20 00"), 7 },
        { frame (0x1F), frame (0x74, "3A 00 2C 02"), 4 },
        { frame (0x1F), frame (0x77, "00 00 00 20 00"), ignored },
        { frame (0x40), frame (0x67, "01 02 03"), 2 + 66 },
        { frame (0x2E, {}, 3), frame (0x02, {}, 3), paired },
        { frame (0x1F, {}, 3), frame (0x74, "3A 00 00 01 00", 3), 5 },
        { frame (0x1F, {}, 3), frame (0x64, "1F 01", 3), 1 }
    };

    for (const auto& [request, reply, expected] : cases)
    {
        const auto match = matchReply (request, reply);
        EXPECT_EQ (match ? match->expectedReplies.value_or (paired) : ignored, expected)
            << testing::PrintToString (reply);
    }
}

TEST (Frames, NoReaderIsUpsetByDamagedBytes)
{
    const auto good =
        join ({ join (presetDump), join (cabDump), SysExCodec().buildSetPresetName (1, "x"), frame (0x08, "01") });
    // A fixed seed makes the same damage on every run, so a failure can be repeated.
    juce::Random random (7);

    for (int i = 0; i < 2000; ++i)
    {
        auto blob = good;

        for (int hits = 0; hits < 6; ++hits)
            blob[(size_t) random.nextInt ((int) blob.size())] = (uint8_t) random.nextInt (256);

        // No result is checked: the test passes when the readers return.
        identifySysExFileKind (blob);
        decodeSysExFile (blob, ModelByte::qb7);
        decodeBlockDumpMessages (blob);

        for (const auto& whole : scan (blob, ModelByte::anySysEx))
        {
            const std::vector<Bytes> cut { Bytes (whole.begin(),
                                                  whole.begin() + random.nextInt ((int) whole.size() + 1)) };
            SysExCodec::parseNameReply (cut[0]);
            parseFirmwareVersionReply (cut[0]);
            collectPresetDump (cut);
            collectDump7A (cut);
            matchReply (whole, cut[0]);
        }
    }
}

} // namespace qb7::test
