/*
 * Shows the controllers' "Sequencer" page in a pop-up of its own: opening selects the page, and
 * closing first shuts its drop-down pickers, then hides the dialog.
 */
#include "editors/sequencer/SequencerDialog.h"

namespace qb7
{

SequencerDialog::SequencerDialog (const EditorContext& context)
    : OverlayDialog ({ context.skin, "SequencerDialog" }, usualTitleHeight, 0xff191919), page (context)
{
    setName ("SequencerDialog");
    setFrame (frameBounds);
    page.setBounds (getBody().reduced (1));
    addAndMakeVisible (page);
}

void SequencerDialog::open()
{
    showAndTakeFocus();
    page.showFixedPage (EffectId::controllers, "Controllers", "Sequencer");
}

void SequencerDialog::requestClose()
{
    page.closeDropDownPickers();
    setVisible (false);
}

} // namespace qb7
