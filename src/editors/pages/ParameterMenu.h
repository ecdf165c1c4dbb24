#pragma once

#include "editors/pages/ParameterEditor.h"

namespace qb7
{

class QB7ParamBatchSetter;

/** A control's context menu, from which its value is set in several presets or its modifier is edited. */
class ParameterMenu
{
public:
    explicit ParameterMenu (ParameterEditor&);
    ~ParameterMenu();

    void show (KVSEffectParam&);

private:
    void setInSeveralPresets (KVSEffectParam&, int channel);

    ParameterEditor& page;
    const EditorContext& context;
    std::unique_ptr<QB7ParamBatchSetter> batchSetter;
};

} // namespace qb7
