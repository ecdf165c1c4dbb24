#pragma once

#include "controls/QB7ControlManager.h"
#include "device/link/DeviceLock.h"
#include "device/link/MidiProcessing.h"
#include "device/ops/QB7DeviceManager.h"
#include "formats/BlockLibraryManager.h"
#include "mainwindow/MainServices.h"
#include "model/CommandTable.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"
#include "model/LanguageStrings.h"
#include "model/layout/QB7EffectLayoutManager.h"
#include "skin/ImageDepot.h"
#include "skin/SkinManager.h"
#include "widgets/look/QB7LookAndFeel.h"

#include <future>

namespace qb7
{

/** The outside world: the real thing in the application, doubles in tests. All of it outlives the context. */
struct OutsideWorld
{
    MidiPorts& ports;
    const Clock& clock;
    Prompts& prompts;
    Launcher& launcher;
    Http& http;
};

/** Creates and owns the editor's long-lived managers and stores. Nothing below this folder asks for it: everything is
    handed the references that it needs. Message thread only.
*/
class AppContext : private QB7DeviceManager::Listener
{
public:
    /** Makes its look-and-feel the default one for as long as it lives. It starts reading the page layouts and the
        system's font list on threads of their own: until load() has returned, nothing may use a font or a layout.
    */
    explicit AppContext (const OutsideWorld&);
    ~AppContext() override;

    /** Reads the skin, the settings, the texts and the page layouts, once. The editor can't run when this fails. */
    [[nodiscard]] juce::Result load();

    /** Writes the settings, and tells the user if that fails. Either way it then calls back. */
    void saveSettings (std::function<void()> afterwards = {});

    MainServices getServices();

    const OutsideWorld world;

    // Each member may refer to those above it, and so goes before them.
    QB7GlobalConfiguration settings;
    SkinManager skinManager;
    QB7LookAndFeel lookAndFeel;
    QB7ImageDepot imageDepot;
    LanguageStrings textStore;
    QB7EffectManager effectManager;
    QB7EffectLayoutManager layoutManager, expertLayoutManager;
    BlockLibraryManager blockLibraryManager;
    DeviceLock deviceLock;
    MidiProcessing midiHub;
    QB7DeviceManager deviceManager;
    QB7ControlManager controlManager;
    CommandTable commands;

private:
    DeviceServices getDeviceServices();
    void prepareLibraryFolder();
    void deviceStatusChanged (OperationStatus) override;

    // They refer to the members above, and so go after them.
    juce::WaitableEvent layoutTextsParsed { true };
    std::future<void> fontList;
    std::future<std::array<juce::Result, 2>> layoutDocuments;

    JUCE_DECLARE_NON_COPYABLE (AppContext)
};

} // namespace qb7
