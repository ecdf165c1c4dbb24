#pragma once

#include "sharing/results/SharedPresetSender.h"
#include "sharing/view/VornChange.h"

namespace qb7
{

/** The preset-sharing dialog for the QB7, which auditions and stores presets and takes no cabinets. */
class QB7VornChangeDlg final : public VornChange, private juce::ChangeListener
{
public:
    QB7VornChangeDlg (const SharingServices&, std::function<bool()> isLinkReserved);

    /** A store that the user has confirmed goes on. */
    void closeDialog() override;
    void resetSearchState() override;

private:
    void sendPresetToDevice (const Bytes& file, bool audition) override;
    void sendCabToDevice (const Bytes&, bool, int) override {}

    void askForLocation();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    SharedPresetSender sender;
    PickerWindow pickerWindow;
    Bytes pendingPresetData; ///< Waits for its location.
};

} // namespace qb7
