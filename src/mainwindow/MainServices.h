#pragma once

#include "device/ops/DeviceServices.h"

namespace qb7
{

class CommandTable;
class EffectLayoutManager;
class Http;
class LanguageStrings;
class Launcher;
class QB7ControlManager;
class QB7DeviceManager;
class QB7ImageDepot;
class QB7LookAndFeel;
class SkinManager;

/** The long-lived objects that the main window and its panels are built from. All of them outlive the window. */
struct MainServices : DeviceServices
{
    QB7DeviceManager& device;
    const SkinManager& skin;
    QB7LookAndFeel& look;
    const QB7ImageDepot& images;
    const LanguageStrings& texts;
    const EffectLayoutManager& layouts;
    const EffectLayoutManager& expertLayouts;
    QB7ControlManager& controls;
    CommandTable& commands;
    Launcher& launcher;
    Http& http;
};

} // namespace qb7
