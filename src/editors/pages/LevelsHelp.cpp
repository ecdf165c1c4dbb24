/*
 * Lays out a fixed help text in a dark rounded panel and hands it to the host as an overlay. The
 * wording sits in constant tables of pieces, each with its own weight and height. makeBlock()
 * joins a table into one text block, and showLevelsHelp() places the advice and the closing hint.
 * Nothing is kept between calls.
 */
#include "editors/pages/LevelsHelp.h"

#include "skin/SkinManager.h"
#include "widgets/PanelHost.h"

namespace qb7
{
namespace
{

// The tables below fill this by position, so the order of the fields matters. A piece that gives
// its text alone is medium at height 20.
struct Piece
{
    const char* text;
    bool bold = false;
    float height = 20.0f;
};

constexpr Piece advice[] = {
    { "Setting Levels", true, 36.0f },
    { "\n\n", true },
    { "INTERNAL LEVELS ", true },
    { " are determined by the settings in your presets: amp, effects, and more. "
      "The \"Internal Levels\" VU meter shows a white line at 0 dB - the sweet spot where levels are strong but still "
      "have headroom. "
      "When setting levels, first enable anything that adds gain - like Out Boost or loud effects - so you're checking "
      "under the hottest conditions. "
      "Play loud chords or \"chugs\" and adjust levels. "
      "It's fine to push past the line, but there is a hard ceiling, and as you push farther you also increase the "
      "chance of clipping the analog outs(see below).\n\n"
      "TIP: If you need some sounds louder than others, begin by balancing your loudest sounds around the 0 dB line, "
      "then reduce the levels of quieter sounds until they sit where you want them." },
    { "\n\n", true },
    { "ANALOG LEVELS: ", true },
    { "The top - panel OUT LEVEL knob controls the volume of the analog outputs and headphones. "
      "Set it to your preferred level, but avoid overdriving the output stage. "
      "If the OUT CLIP warning appears, lower the knob or reduce the levels inside your presets." },
};

constexpr Piece closingHint[] = { { "(Click or ESC to close)", false, 16.0f } };

TextBlock makeBlock (const SkinManager& skin, std::span<const Piece> pieces, juce::Rectangle<float> area,
                     juce::Justification justification)
{
    TextBlock block { {}, area };
    block.text.setJustification (justification);

    for (const auto& piece : pieces)
        block.text.append (piece.text, skin.getFont (piece.bold ? SkinFonts::bold : SkinFonts::medium, piece.height),
                           juce::Colour (0xffd9d9d9));

    return block;
}

} // namespace

void showLevelsHelp (PanelHost& host, const SkinManager& skin)
{
    RectStyle panel;
    panel.bounds = { 346.0f, 208.0f, 846.0f, 506.0f };
    panel.radius = 20.0f;
    panel.fillColor = juce::Colour (0xff212121);
    panel.stroke = 2.0f;
    panel.strokeColor = juce::Colour (0xff545454);

    // The text is inset by 50 on each side: 346 + 50 = 396, and 846 - 2 * 50 = 746. The hint takes
    // the last 18 units of the advice's area, from 646 to 664, so longer advice has to end above
    // 646.
    host.showOverlayMessageBox (
        panel, { makeBlock (skin, advice, { 396.0f, 258.0f, 746.0f, 406.0f }, juce::Justification::topLeft),
                 makeBlock (skin, closingHint, { 396.0f, 646.0f, 746.0f, 18.0f }, juce::Justification::centred) });
}

} // namespace qb7
