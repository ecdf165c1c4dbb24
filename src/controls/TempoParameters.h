#pragma once

namespace qb7
{

/** True for the parameters that choose a division of the tempo, such as a delay's "Tempo". */
bool isTempoParameter (int blockType, int paramId);

} // namespace qb7
