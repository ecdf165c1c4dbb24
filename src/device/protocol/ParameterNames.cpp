#include "device/protocol/ParameterNames.h"

#include <array>
#include <unordered_map>

namespace qb7
{

std::span<const ParameterName> getParameterNames (int blockType)
{
    for (const auto& table : ParameterNames::byType)
        if (table.type == blockType)
            return table.names;

    return {};
}

int findParameterId (int blockType, std::string_view name)
{
    static const auto idsByType = []
    {
        const std::span<const ParameterName> commonNames (ParameterNames::common);
        std::array<std::unordered_map<std::string_view, int>, BlockType::count> index;

        for (int type = 0; type < BlockType::count; ++type)
            for (const auto names : { getParameterNames (type), commonNames })
                for (const auto& row : names)
                    index[(size_t) type].emplace (row.name, row.id);

        return index;
    }();

    const auto& ids = idsByType[(size_t) getBlockTypeInfo (blockType).type];
    const auto found = ids.find (name);
    return found != ids.end() ? found->second : -1;
}

} // namespace qb7
