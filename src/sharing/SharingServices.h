#pragma once

#include "controls/picker/PickerWindow.h"

namespace qb7
{

class Http;
class QB7DeviceManager;

/** What the preset-sharing window is built from. All of it outlives the window. */
struct SharingServices : PickerWindow::Services
{
    Http& http;
    QB7DeviceManager& device;
};

} // namespace qb7
