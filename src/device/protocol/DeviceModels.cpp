#include "device/protocol/DeviceModels.h"

#include "base/Text.h"

namespace qb7
{

static bool sharesPresets (uint8_t model)
{
    using namespace ModelByte;
    constexpr uint8_t family[] { vornTwo, vornTwoMax, vornTwoMaxPlus, zl5, vornThree, pw1, pw7, qn6, ModelByte::qb7 };
    return std::ranges::find (family, model) != std::end (family);
}

juce::String getDeviceModelName (int model)
{
    return lookupNameForId (kDeviceModelNames, (uint32_t) model);
}

bool areModelsCompatible (uint8_t a, uint8_t b)
{
    return a == b || (sharesPresets (a) && sharesPresets (b));
}

bool areModelsCompatible (uint8_t a, uint8_t b, bool& crossModel)
{
    const auto compatible = areModelsCompatible (a, b);
    crossModel = compatible && a != b;
    return compatible;
}

} // namespace qb7
