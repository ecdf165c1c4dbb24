#include "device/link/ports/MidiStreamParser.h"

#include "device/protocol/SysExFrame.h"

namespace qb7
{

static constexpr uint8_t firstStatusByte = 0x80, firstRealTimeByte = 0xF8;

MidiStreamParser::MidiStreamParser (std::function<void (ByteSpan)> onMessage) : deliver (std::move (onMessage)) {}

void MidiStreamParser::push (ByteSpan bytes)
{
    for (const auto byte : bytes)
        pushByte (byte);
}

void MidiStreamParser::pushByte (uint8_t byte)
{
    // These may turn up in the middle of any other message.
    if (byte >= firstRealTimeByte)
        return deliver ({ &byte, 1 });

    const auto inSysEx = ! message.empty() && message.front() == SysExFrame::start;

    if ((byte == SysExFrame::end && ! inSysEx) || message.size() >= maxMessageSize)
        message.clear();

    if (byte >= firstStatusByte && byte != SysExFrame::end)
        message.clear();
    else if (message.empty())
        return;

    message.push_back (byte);
    const auto status = message.front();

    if (status == SysExFrame::start ? byte == SysExFrame::end
                                    : (int) message.size() >= juce::MidiMessage::getMessageLengthFromFirstByte (status))
    {
        deliver (message);

        // A channel message's status byte also stands for the data bytes that follow it.
        message.resize (status < SysExFrame::start ? 1 : 0);
    }
}

} // namespace qb7
