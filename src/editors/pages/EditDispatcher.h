#pragma once

#include "editors/pages/BlockActions.h"
#include "editors/pages/CabinetActions.h"
#include "editors/pages/ParameterMenu.h"

namespace qb7
{

/** Turns the change code of one of a page's controls into a message for the device, or into an action. */
class EditDispatcher
{
public:
    explicit EditDispatcher (ParameterEditor&);

    /** The control may be gone afterwards. */
    void dispatch (KVSEffectParam&);

    CabinetActions cabinetActions;
    BlockActions blockActions;

private:
    void handleControlClick (KVSEffectParam&);
    void sendControlValue (KVSEffectParam&);
    void sendStep (KVSEffectParam&);
    void sendParameterReset (KVSEffectParam&);
    void sendTypedValue (KVSEffectParam&);
    void sendKnobSecondaryValue (KVSEffectParam&);
    void sendPair (const KVSEffectParam&, ParamAction, float first, float second);
    void sendUndoably (const ParameterChange&, bool merge);

    ParameterEditor& page;
    ParameterMenu parameterMenu;
};

} // namespace qb7
