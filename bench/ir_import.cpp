// How long a one-second WAV file takes to become a cabinet image. The goal is under 100 ms.

#include "formats/CabIrImporter.h"

#include <cstdio>

namespace
{
// Writes as many mono samples as the rate, hence one second at any rate. The fixed seed makes the
// noise the same in every run of the bench. The envelope falls from 1 to exp (-20); halfway it is
// exp (-10), about 0.000045.
void writeDecayingNoise (const juce::File& file, int rate)
{
    juce::AudioBuffer<float> buffer (1, rate);
    juce::Random random (1);

    for (int i = 0; i < rate; ++i)
        buffer.setSample (0, i, (random.nextFloat() - 0.5f) * std::exp (-20.0f * (float) i / (float) rate));

    // The writer takes over the released stream. Its destruction at the end of the function
    // completes the file, so the caller can load it straight away.
    const std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (file.createOutputStream().release(), rate, 1, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, rate);
}
} // namespace

int main()
{
    using namespace qb7;

    constexpr int runs = 10;
    constexpr std::pair<IrProcessingMode, const char*> modes[] = { { IrProcessingMode::none, "None" },
                                                                   { IrProcessingMode::autoTrim, "Auto Trim" },
                                                                   { IrProcessingMode::minPhase, "Min Phase" } };

    for (const auto rate : { 44100, 48000, 96000 })
    {
        const juce::TemporaryFile wav (".wav");
        writeDecayingNoise (wav.getFile(), rate);

        for (const auto& [mode, name] : modes)
        {
            auto best = std::numeric_limits<double>::max();

            for (int run = 0; run < runs; ++run)
            {
                const auto start = juce::Time::getMillisecondCounterHiRes();

                // Loading is inside the timed part, so reading and decoding the WAV count towards
                // the goal. A result that tests false ends the bench with exit code 1.
                if (! CabIrImporter::processIr (CabIrImporter::loadFile (wav.getFile()), mode, IrOutputFormat::normal))
                    return 1;

                best = std::min (best, juce::Time::getMillisecondCounterHiRes() - start);
            }

            std::printf ("One second at %d Hz, %-9s %6.1f ms (best of %d; goal: under 100)\n", rate, name, best, runs);
        }
    }

    return 0;
}
