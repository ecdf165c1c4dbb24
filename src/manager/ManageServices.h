#pragma once

#include "device/ops/DeviceServices.h"

namespace qb7
{

class EffectLayoutManager;
class LanguageStrings;
class PanelHost;
class QB7DeviceManager;

/** The memory that the manager works on, and so the kind of file that its browser lists. */
enum class ManageTab
{
    presets = 0,
    cabs = 1
};

/** What the manager is built from. All of it outlives the manager. */
struct ManageServices : DeviceServices
{
    QB7DeviceManager& device;
    const EffectLayoutManager& layouts;
    const LanguageStrings& texts;
    PanelHost& host;
};

} // namespace qb7
