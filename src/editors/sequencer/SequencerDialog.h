#pragma once

#include "editors/OverlayDialog.h"
#include "editors/pages/ParameterEditor.h"

namespace qb7
{

/** The controllers' "Sequencer" page, which needs more room than the block editor has. A pop-up of the main view. */
class SequencerDialog final : public OverlayDialog
{
public:
    static inline const juce::Rectangle<int> frameBounds { 167, 224, 1204, 475 };

    explicit SequencerDialog (const EditorContext&);

    void open();
    void requestClose() override;
    void tick() { page.tick(); }

    ParameterEditor& getPage() noexcept { return page; }

private:
    ParameterEditor page;
};

} // namespace qb7
