#pragma once

#include "base/Bytes.h"
#include "formats/ColorAssignmentTable.h"

namespace qb7
{

/** The content of the colour-assignment file: a version, a count of groups, each group as a block behind its length,
    and a check byte. A block holds the category, then each colour with its names, and a check byte of its own.
*/
Bytes encodeColorAssignments (const ColorAssignmentTable&);

/** A damaged file gives an empty table. A damaged group is kept empty and ends the reading. */
ColorAssignmentTable decodeColorAssignments (ByteSpan file);

} // namespace qb7
