#pragma once

#include "model/KVSEffectParam.h"

#include <unordered_map>

namespace qb7
{

/** Owns a page's controls, and the hidden bindings that keep parameters without a control polled, and finds both by
    parameter. Message thread only.
*/
class PageBindings
{
public:
    using List = std::vector<KVSEffectParam*>;

    KVSEffectParam& addControl (std::unique_ptr<KVSEffectParam>);

    /** False, adding nothing, when the parameter has one already. */
    bool addHiddenBinding (uint16_t effectId, uint16_t paramId);

    void clearControls();
    void clearHiddenBindings();

    /** In the order of their creation. */
    const List& getControls() const noexcept { return controls.list; }
    const List& getHiddenBindings() const noexcept { return hidden.list; }

    /** The controls, then the hidden binding. A control that has it as its secondary parameter gives its switch. */
    List find (uint16_t effectId, uint16_t paramId) const;

    bool hasHiddenBinding (uint16_t effectId, uint16_t paramId) const;

private:
    struct Group
    {
        KVSEffectParam& add (std::unique_ptr<KVSEffectParam>);
        void clear();

        std::vector<std::unique_ptr<KVSEffectParam>> owned;
        List list;
        std::unordered_map<uint32_t, List> byParameter;
    };

    Group controls, hidden;
};

} // namespace qb7
