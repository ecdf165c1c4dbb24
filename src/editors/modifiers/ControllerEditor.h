#pragma once

#include "editors/OverlayDialog.h"
#include "editors/pages/ParameterEditor.h"

namespace qb7
{

/** The settings of the controller that drives a modifier, laid over the modifier dialog, which owns it. */
class ControllerEditor final : public OverlayDialog
{
public:
    explicit ControllerEditor (const EditorContext&);

    /** True for the sources that have settings: the LFOs, the ADSR, the sequencer and the envelope. */
    static bool hasPageFor (int source);

    /** Does nothing for a source without a page. */
    void open (int source);
    void requestClose() override;

    ParameterEditor& getPage() noexcept { return page; }

private:
    /** There is only one modifier dialog, and it is in use while this page shows. */
    struct Page final : ParameterEditor
    {
        using ParameterEditor::ParameterEditor;
        void editModifier (KVSEffectParam&) override;
    };

    Page page;
};

} // namespace qb7
