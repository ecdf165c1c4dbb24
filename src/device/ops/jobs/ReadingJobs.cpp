#include "device/ops/jobs/DeviceParams.h"
#include "device/ops/jobs/Jobs.h"
#include "formats/BlockLibraryManager.h"
#include "model/EffectManager.h"
#include "model/GlobalConfiguration.h"

/*  These jobs skip whatever the device refuses to tell, but fail when it stops answering. They read into a copy, so a
    job that fails or is stopped leaves everything as it was.
*/
namespace qb7
{

namespace
{
constexpr std::pair<int, int> wantedGlobalParams[] { { 13, 22 },   { 45, 49 },   { 52, 53 },   { 56, 60 },
                                                     { 63, 63 },   { 70, 77 },   { 86, 86 },   { 88, 90 },
                                                     { 93, 94 },   { 97, 101 },  { 103, 104 }, { 109, 126 },
                                                     { 129, 129 }, { 131, 135 }, { 137, 138 }, { 143, 143 },
                                                     { 145, 153 }, { 156, 172 } };

constexpr int typesWithoutValueTexts[] { BlockType::none,           BlockType::shunt,    BlockType::effectsLoop,
                                         BlockType::footController, BlockType::presetLt, BlockType::effectControl,
                                         BlockType::fourCableMethod };

/** The device holds its values in 16 bits, so a wider range is a damaged definition, not a list. */
constexpr float maxListValue = 65535.0f;

bool readDefinition (DeviceSession& session, ParamKey key, EffectManager& store)
{
    const auto answer = session.askUntilAnswered (session.codec.buildBlockRequest (
        key.effectId, ParamId::definition, ParamAction::query, paramDataFromU32 (key.paramId)));

    if (! answer)
        return false;

    if (const auto reply = parseAcceptedReply (*answer))
        store.storeParamDefinition (key.effectId, key.paramId, reply->data);

    return true;
}

bool readValueTexts (DeviceSession& session, ParamKey key, EffectManager& store)
{
    const auto list = store.findParamStringList (key.effectId, key.paramId);

    if (list == nullptr || ! listsValueTexts (*list))
        return true;

    juce::StringArray texts;

    for (auto value = int (list->minimum); value <= int (list->maximum); ++value)
    {
        const auto answer = session.askUntilAnswered (session.codec.buildBlockRequest (
            key.effectId, ParamId::valueText, ParamAction::query, paramDataFromU32 (key.paramId, uint32_t (value))));

        if (! answer)
            return false;

        // A refused text leaves a blank, since the texts are looked up by position.
        const auto reply = SysExCodec::parseNameAndValuesReply (*answer);
        texts.add (reply ? reply->text : juce::String());
    }

    store.setParameterStrings (key.effectId, key.paramId, std::move (texts));
    return true;
}

/** How many times a read is made before it is given up as unsure. */
constexpr size_t maxReadings = 6;

/** The part that at least two of the readings hold in each place, once there is one for every place. */
template <typename Part>
std::optional<std::vector<Part>> findAgreement (const std::vector<std::vector<Part>>& readings)
{
    const auto size = readings.front().size();

    if (std::ranges::any_of (readings, [size] (const auto& reading) { return reading.size() != size; }))
        return std::nullopt;

    std::vector<Part> agreed;

    for (size_t place = 0; place < size; ++place)
    {
        const auto isAgreedOn = [&] (const Part& part)
        { return std::ranges::count_if (readings, [&] (const auto& reading) { return reading[place] == part; }) >= 2; };

        const auto held =
            std::ranges::find_if (readings, [&] (const auto& reading) { return isAgreedOn (reading[place]); });

        if (held == readings.end())
            return std::nullopt;

        agreed.push_back ((*held)[place]);
    }

    return agreed;
}

/** Reads until it can be sure of what it read. On a line that repeats frames late, a busy computer can hold up an
    answer for so long that the hub takes the repeat before it for the answer, and the unit's own answer then comes
    when nothing takes it, or is taken by the next request that asks the same of the same block. The hub counts such
    stray answers, so a reading during which one came is read again: it is taken as soon as one comes out without
    any, or as soon as two of the readings agree on each part. Each reading is whole, or the read fails.
*/
template <typename Part, typename Read>
std::optional<std::vector<Part>> readSurely (DeviceSession& session, Read read)
{
    std::vector<std::vector<Part>> readings;

    while (readings.size() < maxReadings)
    {
        const auto strays = session.countStrayAnswers();
        auto reading = read();

        if (! reading || ! session.letLastAnswersCome())
            return std::nullopt;

        if (session.countStrayAnswers() == strays)
            return reading;

        readings.push_back (std::move (*reading));

        if (auto agreed = findAgreement (readings))
            return agreed;
    }

    return std::nullopt;
}

/** 0 for a block that the device doesn't have; nothing when it doesn't answer. */
std::optional<int> readParameterCount (DeviceSession& session, const BlockTypeInfo& type, uint16_t effectId)
{
    if (effectId == EffectId::patchControl || effectId == EffectId::footController)
        return type.numParameters;

    if (const auto record = session.readBlockRecord (effectId))
        return record->numParameters;

    return session.wasLastRequestAnswered() ? std::optional (0) : std::nullopt;
}

template <typename Read>
bool readWantedParams (DeviceSession& session, uint16_t effectId, int count, EffectManager& store, Read read)
{
    for (int paramId = 0; paramId < count; ++paramId)
        if (isParamWanted (effectIdToType (effectId), paramId)
            && ! read (session, { effectId, uint16_t (paramId) }, store))
            return false;

    return true;
}

void copyList (const EffectManager& source, EffectManager& target, ParamKey key)
{
    if (const auto list = source.findParamStringList (key.effectId, key.paramId))
        target.editParamStringList (key.effectId, key.paramId, EffectManager::IfMissing::create,
                                    [&] (ParamStringList& copy) { copy = *list; });
}

std::optional<std::vector<CabName>> readCabinetBankOnce (const JobContext& job, CabBank bank)
{
    const auto isUser = bank == CabBank::user;
    std::vector<CabName> names;

    for (int slot = 0; slot < (isUser ? numUserCabSlots : numScratchpadSlots); ++slot)
    {
        job.setProgressText (juce::String ("Reading cabinet names (") + (isUser ? "User" : "Scratchpad") + ", slot "
                             + juce::String (slot + 1) + ")...");

        const auto number = getCabSlotNumber (bank, slot);
        const auto answer = job.session.askUntilAnswered (job.session.codec.buildRequest (
            EffectId::cab1, DeviceParam::cabName, ParamAction::queryIndexedName, paramDataFromU32 (uint32_t (number))));

        if (! answer)
            return std::nullopt;

        const auto reply = SysExCodec::parseNameReply (*answer);
        names.push_back (reply ? CabName { reply->name, toCabIrType (reply->number), number }
                               : job.state.getNameListEntry (bank, slot));
    }

    return names;
}

std::optional<std::vector<CabName>> readCabinetBank (const JobContext& job, CabBank bank)
{
    return readSurely<CabName> (job.session, [&] { return readCabinetBankOnce (job, bank); });
}

juce::String describePreset (const PresetStatusBlock& status, int presetNumberOffset)
{
    auto text = formatPresetLocation (status.presetNumber + presetNumberOffset) + ": ";
    juce::String name;

    for (auto character : status.presetName)
        name += character < 0x80 ? character : juce::juce_wchar (' ');

    text << name.trim() << "\n";

    for (int scene = 0; scene < numPresetScenes; ++scene)
        text << "\t" << scene + 1 << ": " << status.sceneNames[size_t (scene)].trim() << "\n";

    return text;
}
} // namespace

bool listsValueTexts (const ParamStringList& list)
{
    const auto kind = list.getDisplayKind();
    const auto isListKind = kind == DisplayKind::steppedRange || kind == DisplayKind::range
                         || (kind >= DisplayKind::firstInteger && kind <= DisplayKind::lastInteger);

    return isListKind && list.hasValueTexts() && std::abs (list.minimum) <= maxListValue
        && std::abs (list.maximum) <= maxListValue;
}

bool isParamWanted (int blockType, int paramId)
{
    return blockType != BlockType::global
           || std::ranges::any_of (wantedGlobalParams,
                                   [=] (auto run) { return paramId >= run.first && paramId <= run.second; });
}

namespace
{
/** One list of a block type: the definitions are compared list by list, as a reading that went wrong mostly has one
    list wrong. */
using TypedList = std::pair<int, ParamStringList>;

std::optional<std::vector<TypedList>> readEveryDefinition (const JobContext& job)
{
    QB7EffectManager fresh;
    const auto described = getBlockTypes().subspan (BlockType::global);
    const auto hasValueTexts = [] (const auto& type)
    {
        return getFirstEffectIdOfType (type.type).has_value()
               && std::ranges::count (typesWithoutValueTexts, type.type) == 0;
    };

    const auto numSteps =
        std::max (1.0, double (std::ranges::count_if (described, [] (const auto& type)
                                                      { return getFirstEffectIdOfType (type.type).has_value(); })
                               + std::ranges::count_if (getBlockTypes(), hasValueTexts)));
    int numDone = 0;
    const auto countOne = [&] { job.setProgress (numDone++ / numSteps); };

    for (const auto& type : described)
    {
        if (const auto effectId = getFirstEffectIdOfType (type.type))
        {
            countOne();
            job.setProgressText ("Reading Block Definition for " + getBlockTypeName (type.type));
            const auto count = readParameterCount (job.session, type, *effectId);

            if (! count || ! readWantedParams (job.session, *effectId, *count, fresh, readDefinition))
                return std::nullopt;
        }
    }

    for (const auto& type : getBlockTypes())
    {
        if (! hasValueTexts (type))
            continue;

        countOne();
        job.setProgressText ("Reading Block Definition Strings for " + getBlockTypeName (type.type));

        if (! readWantedParams (job.session, *getFirstEffectIdOfType (type.type), type.numParameters, fresh,
                                readValueTexts))
            return std::nullopt;
    }

    std::vector<TypedList> lists;

    for (auto& set : fresh.getStringSets())
        for (auto& list : set.lists)
            lists.emplace_back (set.blockType, std::move (list));

    return lists;
}
} // namespace

bool Jobs::readAllDefinitions (const JobContext& job)
{
    const auto lists = readSurely<TypedList> (job.session, [&] { return readEveryDefinition (job); });

    if (! lists)
        return false;

    std::vector<EffectStringSet> sets;

    for (const auto& [blockType, list] : *lists)
    {
        if (sets.empty() || sets.back().blockType != blockType)
            sets.push_back ({ blockType, {} });

        sets.back().lists.push_back (list);
    }

    // The names stay until their own jobs have read them again.
    QB7EffectManager fresh;
    fresh.setStringSets (std::move (sets));
    auto& effects = job.services.effects;
    copyList (effects, fresh, { EffectId::global, ParamId::presetNameList });
    copyList (effects, fresh, { EffectId::cab1, ParamId::cabNameList });
    effects.setStringSets (fresh.getStringSets());
    return true;
}

bool Jobs::readDefinitions (const JobContext& job)
{
    job.setProgressText ({});

    for (auto key : job.getArguments<Arguments::ParamKeys>().keys)
    {
        // These lists are cached too, so they are read as surely as the first read's.
        const auto readOnce = [&]() -> std::optional<std::vector<ParamStringList>>
        {
            QB7EffectManager fresh;
            copyList (job.services.effects, fresh, key);
            fresh.clearParameterStrings (key.effectId, key.paramId);

            if (! readDefinition (job.session, key, fresh) || ! readValueTexts (job.session, key, fresh))
                return std::nullopt;

            std::vector<ParamStringList> read;

            if (const auto list = fresh.findParamStringList (key.effectId, key.paramId))
                read.push_back (*list);

            return read;
        };

        // A page asks for these in the background, and can carry on with what it has.
        const auto read = readSurely<ParamStringList> (job.session, readOnce);

        if (! read)
            break;

        if (! read->empty())
            job.services.effects.editParamStringList (key.effectId, key.paramId, EffectManager::IfMissing::create,
                                                      [&] (ParamStringList& list) { list = read->front(); });
    }

    return true;
}

namespace
{
std::optional<std::vector<juce::String>> readPresetNamesOnce (const JobContext& job)
{
    const auto count = job.state.getPresetCount();
    const auto previous = job.state.getPresetNames();
    std::vector<juce::String> names;

    for (int preset = 0; preset < count; ++preset)
    {
        job.setProgressText (juce::String::formatted ("Reading preset name %d of %d...", preset + 1, count));
        job.setProgress (preset / double (count));

        const auto answer = job.session.askUntilAnswered (job.session.codec.buildPresetRequest (
            PresetParam::name, ParamAction::queryIndexedName, paramDataFromU32 (uint32_t (preset))));

        if (! answer)
            return std::nullopt;

        names.push_back (SysExCodec::parseStringReply (*answer).value_or (previous[preset]));
    }

    return names;
}
} // namespace

bool Jobs::readPresetNames (const JobContext& job)
{
    const auto names = readSurely<juce::String> (job.session, [&] { return readPresetNamesOnce (job); });

    if (! names)
        return false;

    job.services.effects.setParameterStrings (EffectId::global, ParamId::presetNameList,
                                              juce::StringArray (names->data(), (int) names->size()));
    return true;
}

bool Jobs::readCabinetNames (const JobContext& job)
{
    const auto withUserCabinets = job.step == Step::readUserCabinets;

    if (withUserCabinets)
    {
        const auto cabinets = readCabinetBank (job, CabBank::user);

        if (! cabinets)
            return false;

        juce::StringArray names;
        std::vector<uint32_t> types;

        for (const auto& cabinet : *cabinets)
        {
            names.add (cabinet.name);
            types.push_back (uint32_t (cabinet.type));
        }

        job.services.effects.setParameterStrings (EffectId::cab1, ParamId::cabNameList, names, types);
    }

    const auto scratchpads = readCabinetBank (job, CabBank::scratchpad);

    if (scratchpads)
        job.state.setScratchCabinets (*scratchpads);

    // Initialising the editor matters more than the names of two scratchpads.
    return scratchpads.has_value() || ! withUserCabinets;
}

bool Jobs::readBlockLibrary (const JobContext& job)
{
    constexpr std::array spinner { "|", "/", "-", "\\" };

    auto& library = job.services.blockLibrary;
    library.beginScan();

    for (size_t count = 0; ! job.session.shouldStop() && library.scanNextFile(); ++count)
        job.setProgressText (juce::String ("Reading Library: ") + spinner[count % spinner.size()]);

    return ! job.session.shouldStop();
}

bool Jobs::listPresetsAndScenes (const JobContext& job)
{
    job.state.setListingText ({});
    const auto current = job.state.getCurrentPresetNumber();

    if (! current || ! job.state.getIdentity().status)
        return true;

    const auto count = job.state.getPresetCount();
    juce::String listing;

    for (int preset = 0; preset < count; ++preset)
    {
        job.setProgressText (juce::String::formatted ("Reading preset-scene names %d of %d...", preset + 1, count));
        job.setProgress (preset / double (count));

        if (const auto status = job.session.loadPreset (preset) ? job.session.readPresetStatus() : std::nullopt)
            listing += describePreset (*status, job.services.settings.presetNumberOffset);
        else if (! job.session.wasLastRequestAnswered())
            break;
    }

    const auto listedAll = job.session.wasLastRequestAnswered();

    if (! job.session.loadPreset (*current) || ! listedAll)
        return false;

    job.state.setListingText (listing);
    return true;
}

} // namespace qb7
