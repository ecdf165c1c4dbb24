/*
 * Puts arbitrary bytes to the code that reads what a unit sends, through four targets that range
 * from single frames to whole exchanges. Each target pairs a reader with a maker of samples, and
 * the makers get their frames from a simulated unit, so that the search starts from real answers.
 * The "frames" and "answers" targets share one list of requests, and an "answers" input refers to
 * it by index. The inputs of "readings" and "merge" start with a header of four bytes, and what
 * follows is split into frames by the stream parser. Results are thrown away except in cache(),
 * which aborts when a round trip changes anything.
 */
#include "fuzz/Targets.h"

#include "controls/dropdowns/ValueLists.h"
#include "device/link/SysExTransaction.h"
#include "device/link/ports/MidiStreamParser.h"
#include "device/ops/DefinitionCacheFile.h"
#include "device/ops/jobs/DeviceParams.h"
#include "device/ops/jobs/Jobs.h"
#include "device/protocol/DeviceRecords.h"
#include "device/protocol/DeviceReplies.h"
#include "device/protocol/DumpMerging.h"
#include "device/protocol/DumpMessages.h"
#include "device/protocol/DumpRequests.h"
#include "device/protocol/ReplyPairing.h"
#include "formats/DumpFrames.h"
#include "model/EffectManager.h"
#include "simulator/SimulatedUnit.h"

namespace qb7::fuzz
{
namespace
{
    constexpr uint8_t model = 0x15;
    constexpr uint16_t ampId = 58, cabId = EffectId::cab1;

    // Copies each frame that the parser finds, so the result outlives both the input and the
    // parser, which is a temporary here.
    std::vector<Bytes> splitFrames (ByteSpan data)
    {
        std::vector<Bytes> frames;
        MidiStreamParser ([&] (ByteSpan frame) { frames.emplace_back (frame.begin(), frame.end()); }).push (data);
        return frames;
    }

    /** What the unit answers to each request, end to end. */
    Bytes askUnit (const std::vector<Bytes>& requests)
    {
        Bytes replies;
        // Each call has a unit of its own, so a sample never depends on what an earlier call
        // asked. The requests within one call share that unit and whatever state they leave in it.
        sim::SimulatedUnit unit;
        unit.setOutput ([&] (ByteSpan frame) { append (replies, frame); });

        for (const auto& request : requests)
            unit.receive (request);

        return replies;
    }

    //==============================================================================
    /** Requests whose answers the frames are tried against: a damaged reply is told by the request it answers. */
    std::vector<SysExRequest> makeRequests()
    {
        const SysExCodec codec { model };

        // The order is part of the input format of the "answers" target: readAnswer() picks an
        // entry by the first byte modulo the size of the list. With the fourteen entries here,
        // byte 15 picks the second one, the firmware version request. Adding or moving an entry
        // changes what inputs kept from earlier runs mean.
        return { { buildProbeRequest() },
                 { buildFirmwareVersionRequest (model) },
                 { buildDeviceStatusRequest (model) },
                 { buildSysExMessage (SysExFunction::systemDumpRequest, {}, model) },
                 buildBlockDumpRequest (ampId, model),
                 buildPresetDumpRequest ({}, model),
                 buildDump19Request (1, model),
                 { codec.buildParamMessage ({ ampId, 1, ParamAction::query }) },
                 { codec.buildParamMessage ({ ampId, 1, ParamAction::queryName }) },
                 { codec.buildPresetRequest (PresetParam::status, ParamAction::queryPresetStatus) },
                 { codec.buildPresetRequest (PresetParam::name, ParamAction::queryIndexedName, paramDataFromU32 (3)) },
                 { codec.buildRequest (cabId, DeviceParam::cabName, ParamAction::queryIndexedName,
                                       paramDataFromU32 (2)) },
                 { codec.buildBlockRequest (ampId, ParamId::definition, ParamAction::query,
                                            paramDataFromU32 (ParamId::ampType)) },
                 { codec.buildBlockRequest (ampId, ParamId::valueText, ParamAction::query,
                                            paramDataFromU32 (ParamId::ampType, 4)) } };
    }

    const std::vector<SysExRequest>& getRequests()
    {
        // Built at the first call and kept, since the readers ask for the list with each input.
        // readAnswer() also holds a reference to a frame inside it, so the list must not change
        // once it is made.
        static const auto requests = makeRequests();
        return requests;
    }

    // Puts the frame to the parsers without asking first what kind it is, so that each of them
    // also meets frames meant for the others.
    void readFrame (ByteSpan frame)
    {
        use (parseAcknowledge (frame), parseDeviceStatusReply (frame), hasValidChecksum (frame),
             parsePresetDumpHeader (frame), parsePresetDumpChunk (frame), parsePresetDumpFooter (frame),
             parseDump7AHeader (frame), parseDump7AChunk (frame), parseDump7AFooter (frame),
             parseBlockDumpHeader (frame), parseBlockDumpChunk (frame), parseDump5AHeader (frame),
             parseDump67Header (frame), parseDump51Header (frame), parseDump52Chunk (frame), parseDump53Footer (frame),
             parseDump46Reply (frame), parsePresetStatus (frame), parseBlockState (frame), continuesADump (frame),
             closesADump (frame),
             SysExCodec::parseParamAddress (frame), SysExCodec::parseStringReply (frame),
             SysExCodec::parseNameReply (frame), SysExCodec::parseNameAndValuesReply (frame),
             parseAcceptedReply (frame));

        // Whether a frame matches, or is a damaged reply, depends on the request it is held
        // against, so the frame is tried with the whole list.
        for (const auto& request : getRequests())
            use (matchReply (request.frame, frame), isDamagedReply (request.frame, frame));

        if (const auto version = parseFirmwareVersionReply (frame))
            use (formatFirmwareVersion (*version));

        // The two state parsers were given the whole frame above; here they get just the data
        // taken out of it.
        if (const auto reply = SysExCodec::parseParamMessage (frame))
            use (reply->getValueText(), reply->textAt (4, 32), parsePresetStatus (reply->data),
                 parseBlockState (reply->data));
    }

    void readFrames (ByteSpan data)
    {
        // The input is first read as a single frame just as it stands, so the parsers also meet
        // bytes that the stream parser would not pass on as a frame. Only then is it read frame by
        // frame.
        readFrame (data);
        MidiStreamParser (readFrame).push (data);

        const auto frames = splitFrames (data);
        // countWholeDumps() works on the raw bytes, with whatever lies between the frames, while
        // the collectors get the frames alone.
        use (countWholeDumps (data), collectPresetDump (frames), collectDump7A (frames), collectSystemDump (frames),
             collectBlockDump (frames));
    }

    // One sample for each request, holding all that the unit answers to it, and one more with a
    // complete preset dump.
    Samples sampleFrames()
    {
        Samples replies;

        for (const auto& request : getRequests())
            replies.push_back (askUnit ({ request.frame }));

        replies.push_back (sim::SimulatedUnit().getPresetDump (0));
        return replies;
    }

    //==============================================================================
    /*  One request and the frames that come back while it is in flight, paired with it as the hub pairs them: the first
        byte chooses the request. What came is then judged as whoever sent the request judges it.
    */
    void readAnswer (ByteSpan data)
    {
        // The first byte is read and then cut off below, so there must be one. An input of a
        // single byte is fine: it has no frames, and the transaction ends as timed out.
        if (data.empty())
            return;

        const auto& requests = getRequests();
        const auto& request = requests[data[0] % requests.size()].frame;
        const auto transaction = SysExTransaction::create (requests[data[0] % requests.size()]);

        for (const auto& frame : splitFrames (data.subspan (1)))
        {
            // Checked before a frame is taken, so that frames after a complete answer are left
            // alone.
            if (transaction->hasAllReplies())
                break;

            if (const auto match = matchReply (request, frame))
            {
                // A refused frame ends the exchange early. The transaction is still finished after
                // the loop.
                if (! transaction->addReply (frame))
                    break;

                // The end of an answer is found in one of two ways: the match tells how many
                // replies will come, or, where it gives no count, a closing frame ends the dump.
                if (match->expectedReplies)
                    transaction->setExpectedReplyCount (*match->expectedReplies);
                else if (closesADump (frame))
                    transaction->closeDump();
            }
            else if (isDamagedReply (request, frame))
            {
                // Reached only by a frame that matchReply() has turned down, so a frame never
                // counts both as a reply and as a damaged one.
                transaction->addDamagedReply();
            }

            // Having heard all replies is not the same as having them all: where some came
            // damaged, the exchange is over but not complete, and it ends as timed out.
            if (transaction->hasHeardAllReplies())
                transaction->finish (transaction->hasAllReplies() ? SysExTransaction::Status::complete
                                                                  : SysExTransaction::Status::timedOut);
        }

        // Also runs after an exchange that was finished inside the loop, so the functions below
        // get a transaction on which finish() has been called, whichever way the loop ended.
        transaction->finish (SysExTransaction::Status::timedOut);
        use (holdsWholeAnswer (*transaction), cameDamaged (*transaction), collectPresetDump (*transaction),
             collectDump7A (*transaction), collectBlockDump (*transaction), collectSystemDump (*transaction),
             transaction->getAllReplyData());
    }

    Samples sampleAnswers()
    {
        Samples samples;

        for (uint8_t index = 0; const auto& request : getRequests())
        {
            // The index comes first so that readAnswer() picks the very request whose answer
            // follows. It counts in the order of getRequests(), and must go up once per request,
            // also where a second sample is made.
            Bytes input { index++ };
            append (input, askUnit ({ request.frame }));
            samples.push_back (input);

            // The line sends a frame twice.
            if (const auto frames = splitFrames (askUnit ({ request.frame })); frames.size() > 2)
            {
                Bytes doubled { input[0] };

                // Only the second frame is written twice: frames A, B, C become A, B, B, C. As
                // there are at least three, the doubled one is neither the first nor the last.
                for (size_t i = 0; i < frames.size(); ++i)
                    for (int copy = 0; copy < (i == 1 ? 2 : 1); ++copy)
                        append (doubled, frames[i]);

                samples.push_back (doubled);
            }
        }

        return samples;
    }

    //==============================================================================
    /*  The reading jobs ask the unit one question after another. Their input is a choice of job and of the parameter
        asked about, then the unit's answers, which are taken in turn as the job would take them. The jobs stop where
        the answers run out, as they do when the unit goes silent.
    */
    enum class Reading : uint8_t
    {
        // The first byte of an input modulo 3 gives one of these values, so 4 reads as 1,
        // presetNames. The divisor in readReadings() has to grow with this list.
        definition,
        presetNames,
        cabinetNames
    };

    // Byte 0 chooses the job, byte 1 is an index into the block types, and bytes 2 and 3 are the
    // parameter's id, low byte first.
    constexpr size_t readingHeaderSize = 4;

    // Hands out the frames in order, and null once they have run out, which is how the jobs learn
    // that the unit is silent. The frames don't change after construction, so a pointer from
    // next() is good for as long as this object lives.
    class Answers
    {
    public:
        explicit Answers (ByteSpan stream) : frames (splitFrames (stream)) {}

        const Bytes* next() { return position < frames.size() ? &frames[position++] : nullptr; }

    private:
        std::vector<Bytes> frames;
        size_t position = 0;
    };

    /** What was read is cached for the next start, and must come back from the cache as it went in. */
    void cache (const EffectManager& store)
    {
        const auto written = encodeDefinitionCache ({ 1, 4, {}, store.getStringSets() });
        const auto read = decodeDefinitionCache (written);

        // Comparing the two encodings avoids comparing the string sets themselves. A cache that
        // can't be decoded counts as a failure too, and is caught before the result is used.
        if (! read || encodeDefinitionCache (*read) != written)
            std::abort();
    }

    /** As readDefinition() and readValueTexts() do, then what a page makes of the result. */
    void readDefinitionAnswers (uint16_t effectId, uint16_t paramId, Answers& answers)
    {
        QB7EffectManager store;

        if (const auto* answer = answers.next())
            if (const auto reply = parseAcceptedReply (*answer))
                store.storeParamDefinition (effectId, paramId, reply->data);

        if (const auto list = store.findParamStringList (effectId, paramId); list != nullptr && listsValueTexts (*list))
        {
            juce::StringArray texts;

            // Takes one answer per value, both ends included: a range of 0 to 3 needs four. The
            // range comes from the input and may be huge, but the loop ends with the answers, so
            // the size of the input bounds it.
            for (auto value = int (list->minimum); value <= int (list->maximum); ++value)
            {
                const auto* answer = answers.next();

                // Leaves without storing the texts read so far, and without the cache check at the
                // end.
                if (answer == nullptr)
                    return;

                // An answer that can't be read still adds an empty text, so that the text of a
                // value stays at the index value minus minimum.
                const auto reply = SysExCodec::parseNameAndValuesReply (*answer);
                texts.add (reply ? reply->text : juce::String());
            }

            store.setParameterStrings (effectId, paramId, std::move (texts));
        }

        // Looked up again so that what follows works on the list as it is with the texts just
        // stored.
        if (const auto list = store.findParamStringList (effectId, paramId))
        {
            // The value -1.0e30 is far outside what an int can hold, where a plain cast would be
            // undefined behaviour. The text at index 0 is asked for even if the list has none.
            use (buildValueList (effectId, paramId, list.get()), buildValueList (effectId, paramId, list.get(), 5),
                 list->toIntegerValue (0.5f), list->toIntegerValue (-1.0e30f), list->getString (0));

            store.setParamValue (0, { effectId, paramId, {}, 1.0f, list->toIntegerValue (1.0f) });
            use (store.getParamValue (effectId, paramId, 0));
        }

        cache (store);
    }

    void readNameAnswers (bool cabinets, Answers& answers)
    {
        QB7EffectManager store;
        juce::StringArray names;
        std::vector<uint32_t> types;

        while (const auto* answer = answers.next())
        {
            if (! cabinets)
            {
                // An answer without a readable string still takes a place in the list, so the
                // names after it keep their positions.
                names.add (SysExCodec::parseStringReply (*answer).value_or ("kept"));
                continue;
            }

            const auto reply = SysExCodec::parseNameReply (*answer);
            const auto cabinet = reply ? CabName { reply->name, toCabIrType (reply->number), (int) reply->number }
                                       : CabName {};
            // The name and the type are added together, also for an answer that can't be read,
            // which keeps the two lists equally long. For presets the list of types stays empty.
            names.add (cabinet.name);
            types.push_back ((uint32_t) cabinet.type);
        }

        store.setParameterStrings (cabinets ? cabId : EffectId::global,
                                   cabinets ? ParamId::cabNameList : ParamId::presetNameList, names, types);
        use (store.getPresetNames(), store.getCabNames());
        cache (store);
    }

    void readReadings (ByteSpan data)
    {
        if (data.size() < readingHeaderSize)
            return;

        const auto types = getBlockTypes();
        // The modulo brings whatever byte comes into the range of the list. The id below is put
        // together low byte first: 11 and 1 give 11 + 256 = 267.
        const auto effectId = getFirstEffectIdOfType (types[data[1] % types.size()].type);
        const auto paramId = (uint16_t) (data[2] | data[3] << 8);
        Answers answers (data.subspan (readingHeaderSize));

        switch ((Reading) (data[0] % 3))
        {
            case Reading::definition:
                // Only this job uses the effect and the parameter; the two name jobs ignore bytes
                // 1 to 3.
                if (effectId)
                    readDefinitionAnswers (*effectId, paramId, answers);
                break;

            case Reading::presetNames:  readNameAnswers (false, answers); break;
            case Reading::cabinetNames: readNameAnswers (true, answers); break;
        }
    }

    // The counterpart of readReadings(): writes the header that it reads, then the unit's answers
    // to the requests. Only the block type of the effect is written, so the reader comes back to
    // the first effect of that type.
    Bytes makeReading (Reading reading, uint16_t effectId, uint16_t paramId, const std::vector<Bytes>& requests)
    {
        const auto types = getBlockTypes();
        const auto type = std::ranges::find (types, effectIdToType (effectId), &BlockTypeInfo::type);
        Bytes input { (uint8_t) reading, (uint8_t) (type - types.begin()), (uint8_t) paramId,
                      (uint8_t) (paramId >> 8) };
        append (input, askUnit (requests));
        return input;
    }

    Samples sampleReadings()
    {
        const SysExCodec codec { model };
        Samples samples;

        // The amp's model, which lists its texts, and its gain, which has none.
        for (const uint16_t paramId : { ParamId::ampType, uint16_t (11) })
        {
            // The definition is asked for here as well, because only its answer tells which values
            // have texts to ask for.
            const auto definition =
                codec.buildBlockRequest (ampId, ParamId::definition, ParamAction::query, paramDataFromU32 (paramId));
            QB7EffectManager store;

            if (const auto reply = parseAcceptedReply (askUnit ({ definition })))
                store.storeParamDefinition (ampId, paramId, reply->data);

            // The requests must be in the order in which readDefinitionAnswers() takes the
            // answers: the definition, then the texts from minimum to maximum. A range of 0 to 3
            // makes five requests.
            std::vector<Bytes> requests { definition };

            if (const auto list = store.findParamStringList (ampId, paramId);
                list != nullptr && listsValueTexts (*list))
                for (auto value = int (list->minimum); value <= int (list->maximum); ++value)
                    requests.push_back (codec.buildBlockRequest (ampId, ParamId::valueText, ParamAction::query,
                                                                 paramDataFromU32 (paramId, uint32_t (value))));

            samples.push_back (makeReading (Reading::definition, ampId, paramId, requests));
        }

        std::vector<Bytes> presetNames, cabinetNames;

        for (uint32_t number = 0; number < 4; ++number)
        {
            presetNames.push_back (
                codec.buildPresetRequest (PresetParam::name, ParamAction::queryIndexedName, paramDataFromU32 (number)));
            cabinetNames.push_back (codec.buildRequest (cabId, DeviceParam::cabName, ParamAction::queryIndexedName,
                                                        paramDataFromU32 (number)));
        }

        // The effect and the parameter only fill the header here, as the name jobs don't look at
        // them.
        samples.push_back (makeReading (Reading::presetNames, ampId, 0, presetNames));
        samples.push_back (makeReading (Reading::cabinetNames, ampId, 0, cabinetNames));
        return samples;
    }

    //==============================================================================
    /*  Several answers to one dump request, each of which may have lost or doubled frames, laid over each other as the
        backup does. The input is the count of frames that the dump announced, how many frames each of the first three
        answers holds (the fourth has the rest), and then the frames.
    */
    constexpr size_t mergeHeaderSize = 4;

    void readMerge (ByteSpan data)
    {
        if (data.size() < mergeHeaderSize)
            return;

        auto frames = splitFrames (data.subspan (mergeHeaderSize));
        std::vector<std::vector<Bytes>> answers;

        // Cuts the frames into four runs, one after another. An end never goes past the last
        // frame, so counts that are too large leave less for the later answers: ten frames with
        // counts 4, 3 and 9 are cut into 4, 3, 3 and 0. The header's size is also the number of
        // answers here, as the first byte is no length and the last answer needs none.
        for (size_t index = 1, start = 0; index <= mergeHeaderSize; ++index)
        {
            const auto end = index < mergeHeaderSize ? std::min (frames.size(), start + data[index]) : frames.size();
            answers.emplace_back (frames.begin() + (std::ptrdiff_t) start, frames.begin() + (std::ptrdiff_t) end);
            start = end;
        }

        // The announced count is taken as it comes, and need not agree with the frames that are
        // there.
        if (const auto merged = mergeDumpAnswers (answers, data[0]))
        {
            Bytes dump;

            for (const auto& frame : *merged)
                append (dump, frame);

            use (countWholeDumps (dump), collectPresetDump (*merged), collectSystemDump (*merged),
                 collectBlockDump (*merged));
        }
    }

    Samples sampleMerge()
    {
        // A preset dump three times, each time without another of its frames, and once whole.
        const auto frames = splitFrames (sim::SimulatedUnit().getPresetDump (0));
        // For a dump of ten frames the header is 10, 9, 9, 9, and 37 frames follow: three times
        // nine, and then all ten.
        Bytes input { (uint8_t) frames.size(), (uint8_t) (frames.size() - 1), (uint8_t) (frames.size() - 1),
                      (uint8_t) (frames.size() - 1) };

        for (size_t lost = 0; lost < 3; ++lost)
            for (size_t index = 0; index < frames.size(); ++index)
                if (index != 1 + lost * (frames.size() - 2) / 2)
                    append (input, frames[index]);

        for (const auto& frame : frames)
            append (input, frame);

        return { input };
    }

    // A reader and its samples must stay paired, since each target has an input format of its own.
    constexpr Target targets[] {
        { "frames", readFrames, sampleFrames },
        { "answers", readAnswer, sampleAnswers },
        { "readings", readReadings, sampleReadings },
        { "merge", readMerge, sampleMerge },
    };
} // namespace

// The array has static storage, so the span stays valid after the call.
std::span<const Target> getUnitTargets() { return targets; }

} // namespace qb7::fuzz
