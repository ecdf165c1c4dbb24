#pragma once

#include "device/ops/QB7DeviceManager.h"
#include "model/Commands.h"
#include "skin/ImageDepot.h"
#include "skin/SkinManager.h"
#include "widgets/PanelHost.h"

namespace qb7
{

class BlockLibraryManager;

/** What the grid asks of the block editor. */
class GridHost
{
public:
    virtual ~GridHost() = default;

    /** Shows this block in the block editor; 0 for none. The grid's selection is already in line. */
    virtual void showBlockInEditor (uint16_t effectId) = 0;

    /** The block that the editor's commands act on (on the Mix page, the column whose menu is open); 0 for none. */
    virtual uint16_t getEditedEffectId() const = 0;
};

/** What the grid, quick build and the scene manager are built from. All of it outlives them. */
struct GridContext
{
    CommContext comm;
    QB7DeviceManager& device;
    BlockLibraryManager& library;
    const SkinManager& skin;
    const QB7ImageDepot& images;
    CommandPerformer& commands;
    PanelHost& panelHost;
    GridHost& host;
};

} // namespace qb7
