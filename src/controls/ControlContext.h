#pragma once

namespace qb7
{

class EffectManager;
class LanguageStrings;
class Prompts;
class QB7DeviceManager;
class QB7GlobalConfiguration;

/** What parameter controls need of the rest of the program. All of it outlives every control. */
struct ControlContext
{
    EffectManager& effects;
    QB7DeviceManager& device;
    QB7GlobalConfiguration& settings;
    const LanguageStrings& texts;
    Prompts& prompts;
};

} // namespace qb7
