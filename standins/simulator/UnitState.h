#pragma once

#include "simulator/Preset.h"

namespace qb7::sim
{

/** The unit's memory and edit buffer, and the edits that the front panel and the wire have in common. Not locked. */
class UnitState
{
public:
    UnitState();
    void wipe();

    //==============================================================================
    const Preset& getPreset() const { return current; }
    int getPresetNumber() const { return presetNumber; }
    bool isEdited() const { return edited; }

    /** Null for an effect that the unit doesn't have. */
    const Block* findBlock (int effect) const;
    const Parameter* findParameter (int effect, int parameter) const;

    int getChannel (int effect) const;

    /** These need a parameter that exists. A tempo-locked one reads as the tempo has it. */
    std::uint16_t getWord (int effect, int parameter) const;
    float getValue (int effect, int parameter) const;
    std::string getText (int effect, int parameter) const;

    /** Never 0, and different after anything that may have changed what the effect shows. */
    std::uint32_t getChangeCount (int effect) const;

    //==============================================================================
    Code setWord (int effect, int parameter, int word);
    Code setChannel (int effect, int channel);
    Code resetChannel (int effect);
    Code setBlockWords (int effect, const Words&);
    Code setSlot (int slot, int effect);
    Code selectScene (int scene);
    Code loadPreset (int number);
    Code storePreset (int number);
    void setPresetName (const std::string&);
    Code setSceneName (int scene, const std::string&);
    void setSceneState (int scene, int effect, Block::SceneState);

    /** Returns 0 if the parameter takes no modifier, or none is left. */
    int attachModifier (int effect, int parameter);

    //==============================================================================
    /** SimulatedUnit::editBuffer is a preset number here. */
    Bytes getPresetImage (int number) const;
    void setPresetImage (int number, Bytes);
    std::string getPresetName (int number) const;

    const Bytes& getCabinetImage (int slot) const { return cabinets.at ((std::size_t) slot); }
    void setCabinetImage (int slot, Bytes);
    void clearCabinet (int slot);
    std::string getCabinetName (int slot) const;

    /** Which slot the cab block's first (0) or second (1) cabinet is taken from. */
    int getCabinetInUse (int index) const;

    Bytes getSystemImage() const;
    void setSystemImage (ByteView);

private:
    Block& edit (int effect);
    void touchPreset();
    void touchEverything() { lastGeneralChange = ++numChanges; }
    void loadImage (Bytes);
    Code setPatchWord (int parameter, int word);
    std::optional<std::uint16_t> getPatchWord (int parameter) const;
    std::optional<float> getTempoLockedValue (int effect, int parameter) const;
    std::optional<std::string> getCabText (int parameter) const;

    std::vector<Bytes> presets, cabinets;
    Block global;
    Preset current;
    int presetNumber = 0;
    bool edited = false;

    // Until the first edit, the edit buffer dumps as it was loaded, even with words that mean nothing to the unit.
    std::optional<Bytes> loadedImage;

    std::uint32_t numChanges = 0, lastGeneralChange = 0;
    std::map<int, std::uint32_t> lastChanges;
};

} // namespace qb7::sim
