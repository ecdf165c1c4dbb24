#pragma once

#include "device/link/QB7ComponentComm.h"
#include "support/DeviceRig.h"

#include <gtest/gtest.h>

namespace qb7::test
{

/** A unit that answers 30 ms late, and a panel of the editor's whose queue the tick works through, as a page's is. */
struct SlowPanelRig : testing::Test, DeviceRig
{
    struct Panel : QB7ComponentComm
    {
        explicit Panel (const CommContext& context) : QB7ComponentComm (context, nullptr) {}
    };

    SlowPanelRig()
    {
        unit.setLatency (30);
        onTick = [this] { panel.processRequestQueue(); };
    }

    Panel panel { makeContext (device) };
};

} // namespace qb7::test
