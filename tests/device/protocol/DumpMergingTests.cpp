/*
 * Hands mergeDumpAnswers several flawed answers to one dump request and checks that it returns the
 * one sequence they leave possible, or nothing when a doubt remains. A case is a row of letter
 * strings: frames() turns a string into messages, the merge runs on them with a frame count, and
 * lettersOf() turns the result back into letters for a plain string comparison.
 */
#include "device/protocol/DumpMerging.h"

#include <gtest/gtest.h>

namespace qb7::test
{

namespace
{
/** A preset dump of frames named by letters: "H" header, "F" footer, and data between; "0" stands for a frame of
    zeros. */
std::vector<Bytes> frames (const std::string& letters)
{
    std::vector<Bytes> result;

    for (const auto letter : letters)
    {
        using enum SysExFunction;
        const auto function = letter == 'H' ? presetHeader : letter == 'F' ? presetFooter : presetData;
        // The letter is at byte 6, where lettersOf reads it back, and is all that tells one data
        // frame from another; two frames of the same letter are identical.
        result.push_back ({ 0xF0, 0x00, 0x01, 0x74, ModelByte::qb7, (uint8_t) function, (uint8_t) letter, 0xF7 });
    }

    return result;
}

// A refusal becomes the word that the cases expect for it, so one string comparison serves both
// outcomes.
std::string lettersOf (const std::optional<std::vector<Bytes>>& merged)
{
    if (! merged)
        return "nothing";

    std::string letters;

    for (const auto& frame : *merged)
        letters += (char) frame[6];

    return letters;
}
} // namespace

TEST (DumpMerging, AnswersThatLostDifferentFramesMakeTheDumpOnlyWhenTheyLeaveNoDoubt)
{
    struct Case
    {
        const char* story;
        std::vector<std::string> answers;
        std::string expected;
    };

    const Case cases[] {
        { "one whole answer", { "HABCDF" }, "HABCDF" },
        { "each lost another frame", { "HACDF", "HABDF", "HBCDF" }, "HABCDF" },
        { "a frame that no answer had", { "HACDF", "HACDF" }, "nothing" },
        { "two neighbours that no answer puts in order", { "HACDF", "HABDF" }, "nothing" },
        { "a frame sent twice, outvoted", { "HAABCDF", "HABCDF", "HABCF" }, "HABCDF" },
        { "an empty cabinet whose zeros were lost here and there", { "H0000F", "H000F", "H00F" }, "H00000F" },
        { "an empty cabinet, one frame short in every answer", { "H0000F", "H0000F" }, "H00000F" },
        { "a frame in two places", { "HABAF" }, "nothing" },
        { "answers that disagree on the order", { "HABF", "HBAF" }, "nothing" },
        { "more than the count", { "HABCDEF" }, "nothing" },
        { "the closing frame lost each time", { "HABBB", "HBBB" }, "nothing" },
        { "a count far beyond what came", { "H0F", "H0F" }, "nothing" },
        { "two alike frames in a row, one of them lost in most answers",
          { "HABCF", "HBCF", "ABCCF", "HACCF", "CF" },
          "HABCCF" },
        { "a frame sent twice beside a run that most answers cut short", { "HAABCCF", "HABCF", "HACCF" }, "HABCCF" },
        { "a frame sent twice or a run cut short, as many answers for each",
          { "HAABCF", "HABCF", "HABCF", "HBCCF" },
          "nothing" },
        { "two runs, each cut short in one answer", { "HABBF", "HAABF" }, "HAABBF" },
        { "a run cut short, or a frame before it lost", { "HABBF" }, "nothing" },
        { "then an answer that had all of the run", { "HABBF", "HBBBF" }, "HABBBF" },
        { "frames short, and no answer tells which frame stands more than once", { "HABF", "HABF" }, "nothing" },
    };

    for (const auto& c : cases)
    {
        std::vector<std::vector<Bytes>> answers;

        for (const auto& answer : c.answers)
            answers.push_back (frames (answer));

        // A refusal has no length to take the count from, so 6 is announced: HABCDEF with its 7
        // frames is then over it and H0F with 3 far under. For the other cases the count is the
        // expected length, as 7 for H00000F, although the longest answer had 6 frames.
        const auto expectedFrames = c.expected == "nothing" ? 6 : (int) c.expected.size();
        EXPECT_EQ (lettersOf (mergeDumpAnswers (answers, expectedFrames)), c.expected) << c.story;
    }
}

} // namespace qb7::test
