/*
 * Packs a table of colour assignments into bytes and reads it back without relying on the counts
 * and lengths found there. Check bytes work on two levels: one closes the whole file, and one
 * closes each group's block. CheckedReader tests the check byte before it hands out any data, so
 * decoding uses one reader for the file and a new one for each block.
 */
#include "model/ColorAssignmentFile.h"

#include "base/Text.h"

namespace qb7
{
namespace
{

// XOR of all bytes, cut to seven bits: 0x81 and 0x03 give 0x82, which is stored as 0x02.
uint8_t computeCheckByte (ByteSpan data)
{
    uint8_t check = 0;

    for (const auto byte : data)
        check ^= byte;

    return check & 0x7f;
}

/** Reads what stands before the check byte of a file or a block, and never past it, whatever the counts claim. */
class CheckedReader
{
public:
    // When the check fails, nothing is left to read, so callers need no test of their own before
    // taking data.
    explicit CheckedReader (ByteSpan data)
        : intact (! data.empty() && computeCheckByte (data.first (data.size() - 1)) == data.back()),
          rest (intact ? data.first (data.size() - 1) : ByteSpan())
    {
    }

    bool isIntact() const { return intact; }
    bool isExhausted() const { return rest.empty(); }

    /** Nothing, and the end of the reading, when there are not that many bytes left. */
    ByteSpan take (size_t size)
    {
        if (size > rest.size())
            return rest = {};

        const auto taken = rest.first (size);
        rest = rest.subspan (size);
        return taken;
    }

    uint32_t takeNumber() { return readU32 (take (4), 0); }
    // A count above the signed range turns negative (0xffffffff becomes -1), and the loops that
    // count down to zero then don't run at all.
    int32_t takeCount() { return (int32_t) takeNumber(); }
    ByteSpan takeBlock() { return take (takeNumber()); }

private:
    bool intact;
    ByteSpan rest;
};

juce::String decodeName (ByteSpan bytes) { return decodeText ({ bytes.begin(), std::ranges::find (bytes, 0) }); }

ColorAssignmentGroup decodeGroup (CheckedReader& block)
{
    ColorAssignmentGroup group;
    group.category = block.takeNumber();

    // The test for exhaustion ends the loop when a count promises more entries than the block
    // holds.
    for (auto entriesLeft = block.takeCount(); entriesLeft > 0 && ! block.isExhausted(); --entriesLeft)
    {
        const auto colourId = block.takeNumber();

        for (auto namesLeft = block.takeCount(); namesLeft > 0 && ! block.isExhausted(); --namesLeft)
            if (const auto name = decodeName (block.takeBlock()); name.isNotEmpty())
                group.assign (colourId, name);
    }

    return group;
}

void appendBlock (Bytes& target, ByteSpan block)
{
    appendU32 (target, (uint32_t) block.size());
    append (target, block);
}

// The check byte is part of the block and so of the length that appendBlock() writes before it. A
// group without entries takes 4 + 4 + 1 = 9 bytes.
Bytes encodeGroup (const ColorAssignmentGroup& group)
{
    Bytes block;
    appendU32 (block, group.category);
    appendU32 (block, (uint32_t) group.entries.size());

    for (const auto& entry : group.entries)
    {
        appendU32 (block, entry.id);
        appendU32 (block, (uint32_t) entry.names.size());

        for (const auto& name : entry.names)
            appendBlock (block, { reinterpret_cast<const uint8_t*> (name.toRawUTF8()), name.getNumBytesAsUTF8() });
    }

    block.push_back (computeCheckByte (block));
    return block;
}

} // namespace

Bytes encodeColorAssignments (const ColorAssignmentTable& table)
{
    Bytes file;
    appendU16 (file, table.version);
    appendU32 (file, (uint32_t) table.groups.size());

    for (const auto& group : table.groups)
        appendBlock (file, encodeGroup (group));

    file.push_back (computeCheckByte (file));
    return file;
}

ColorAssignmentTable decodeColorAssignments (ByteSpan file)
{
    ColorAssignmentTable table;
    CheckedReader reader { file };

    if (const auto version = reader.take (2); ! version.empty())
        table.version = readU16 (version, 0);

    for (auto groupsLeft = reader.takeCount(); groupsLeft > 0; --groupsLeft)
    {
        CheckedReader block { reader.takeBlock() };
        table.groups.push_back (decodeGroup (block));

        // The group is already in the table at this point, which is why a damaged one leaves an
        // empty group. This also ends the loop when the file runs out: a count of 5 with two
        // blocks present gives three groups, the last one empty.
        if (! block.isIntact())
            break;
    }

    return table;
}

} // namespace qb7
