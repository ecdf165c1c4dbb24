#pragma once

#include "mainwindow/grid/GridUnitContent.h"
#include "mainwindow/grid/QuickBuildPanel.h"
#include "mainwindow/scenes/SceneManagerPanel.h"
#include "model/CommandTable.h"
#include "skin/SkinDrawing.h"
#include "support/DeviceRig.h"
#include "support/FakePanelHost.h"
#include "support/Gestures.h"
#include "support/LookRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** The grid, quick build and the scene manager in a bare view, connected to a unit that plays A1. */
struct GridRig : testing::Test, LookRig, DeviceRig, GridHost
{
    using Slots = std::array<int, numBlockSlots>;
    static constexpr int comp = EffectId::compressor1, amp = EffectId::amp1, delay = EffectId::delay1,
                         reverb = EffectId::reverb1, drive = EffectId::drive1;

    struct View : juce::Component, juce::DragAndDropContainer
    {
        void paint (juce::Graphics& g) override { g.fillAll (Palette::window); }
    };

    struct Depot : QB7ImageDepot
    {
        explicit Depot (const SkinManager& skin) { loadSkin (skin); }
    };

    GridRig()
    {
        window.setSize (1538, 922);
        view.setSize (1538, 922);
        window.addAndMakeVisible (view);
        view.addAndMakeVisible (grid);
        view.addChildComponent (quickBuild);
        view.addChildComponent (scenes);

        grid.addCommands (commands);
        scenes.addCommands (commands);
        commands.add (CommandId::showQuickBuild, {}, {},
                      [this]
                      {
                          edited = 0;
                          quickBuild.showPanel (false);
                      });
        commands.add (CommandId::routingOptions, {}, {}, [this] { edited = EffectId::fourCableMethod; });
        commands.add ({ CommandId::insertLibraryEntry,
                        {},
                        {},
                        [this] (int serial) {
                            loaded = { edited, serial };
                        },
                        {},
                        {} });

        for (int scene = 0; scene < numPresetScenes; ++scene)
            commands.add (CommandId::selectScene1 + scene, {}, {}, [this, scene] { device.changeScene (scene); });

        onTick = [this]
        {
            grid.tick();
            quickBuild.tick();
            scenes.tick();
        };

        settings.applyRefreshRate();
        tick();
    }

    void showBlockInEditor (uint16_t effectId) override { edited = effectId; }
    uint16_t getEditedEffectId() const override { return edited; }

    /** Lets time run, but never on the heels of a request, which would time it out on a slow machine. */
    [[nodiscard]] bool eventually (const std::function<bool()>& condition)
    {
        return waitUntil (condition,
                          [this]
                          {
                              tick();

                              if (! device.isBusy() && ++turns % 10 == 0)
                                  clock.advance (101);
                          });
    }

    /** Waits until the unit and the tiles both hold these blocks. */
    [[nodiscard]] bool chainBecomes (Slots slots)
    {
        return eventually (
                   [&]
                   {
                       Slots shown;

                       for (int slot = 0; slot < numBlockSlots; ++slot)
                           shown[(size_t) slot] = grid.getTile (slot).getEffectId();

                       return shown == slots && unit.getStatus().slots == slots && grid.areTilesEnabled();
                   })
               && settle();
    }

    /** Leaves the tiles where they stand for as long as the user needs to aim at them. */
    void letTheLayoutBeSeen() { clock.advance (GridUnitContent::aimingMs); }

    bool settle()
    {
        auto settled = std::make_shared<bool> (false);
        grid.whenSettled ([settled] { *settled = true; });
        return tickUntil ([settled] { return *settled; });
    }

    void dragTile (juce::Component& from, juce::Component& to, int keys = Keys::none)
    {
        dragTile (from, to, centreOf (to), keys);
    }

    void dragTile (juce::Component& from, juce::Component& to, juce::Point<int> at, int keys = Keys::none)
    {
        drag (from, centreOf (from), to, at, keys);

        // JUCE ends a drag on a timer, and starts no other from the same tile until then.
        EXPECT_TRUE (waitUntil ([this] { return ! view.isDragAndDropActive(); }));
    }

    Depot images { skin };
    CommandTable commands;
    FakePanelHost panelHost;

    /** As in the main view, which holds back the polls of what its pop-up panels hide. */
    CommContext withPopups (CommContext comm)
    {
        comm.isBehindPopupPanel = [this] (const juce::Component& c) { return panelHost.isBehindPopupPanel (c); };
        return comm;
    }

    GridContext gridContext { withPopups (makeContext (device)), device, blockLibrary, skin, images, commands, panelHost,
                              *this };

    juce::Component window;
    View view;
    QuickBuildPanel quickBuild { gridContext };
    SceneManagerPanel scenes { gridContext };
    GridUnitContent grid { gridContext, quickBuild, scenes };

    uint16_t edited = 0;
    std::pair<int, int> loaded; ///< The block and the serial of the latest library insert.
    int turns = 0;
};

} // namespace qb7::test
