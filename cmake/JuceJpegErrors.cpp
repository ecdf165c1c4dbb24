/*  JUCE's JPEG reader gives libjpeg an error handler that only notes the failure, in the flag that the library's
    client_data points to, and returns; the reader checks the flag after each call. libjpeg's handler must not return:
    the call would go on from where it failed, with what it failed to make, and a damaged picture crashes the program.
    JUCE's graphics module reaches the reader's calls through these instead, each of which leaves a call that fails by
    a jump and notes the failure as JUCE's handler does.

    They also refuse a picture with a side longer than 4096 pixels: the reader allocates the whole picture first.
*/
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <utility>

namespace
{
constexpr JDIMENSION longestSide = 4096;

thread_local std::jmp_buf* failingCall = nullptr;

[[noreturn]] void leaveTheCall (j_common_ptr) { std::longjmp (*failingCall, 1); }

/** What JUCE's handler does, which can't be called from here: it takes the library's types from a namespace of its
    own, and a call through a pointer of another function type is undefined.
*/
void noteFailure (j_decompress_ptr info) { *static_cast<bool*> (info->client_data) = true; }

/** Makes the call with a handler that leaves it; false, with the failure noted, when it failed. */
bool attempt (j_decompress_ptr info, const auto& call)
{
    std::jmp_buf jump;
    auto* const outer = std::exchange (failingCall, &jump);
    const auto readersHandler = info->err->error_exit;
    info->err->error_exit = leaveTheCall;
    volatile bool succeeded = false;

    if (setjmp (jump) == 0)
    {
        call();
        succeeded = true;
    }

    info->err->error_exit = readersHandler;
    failingCall = outer;

    if (! succeeded)
        noteFailure (info);

    return succeeded;
}
} // namespace

extern "C"
{
int qb7_jpeg_read_header (j_decompress_ptr info, boolean requireImage)
{
    int result = JPEG_SUSPENDED;

    if (attempt (info, [&] { result = jpeg_read_header (info, requireImage); })
        && (info->image_width > longestSide || info->image_height > longestSide))
        noteFailure (info);

    return result;
}

void qb7_jpeg_calc_output_dimensions (j_decompress_ptr info)
{
    attempt (info, [&] { jpeg_calc_output_dimensions (info); });
}

boolean qb7_jpeg_start_decompress (j_decompress_ptr info)
{
    boolean result = FALSE;
    attempt (info, [&] { result = jpeg_start_decompress (info); });
    return result;
}

JDIMENSION qb7_jpeg_read_scanlines (j_decompress_ptr info, JSAMPARRAY lines, JDIMENSION count)
{
    JDIMENSION result = 0;
    attempt (info, [&] { result = jpeg_read_scanlines (info, lines, count); });
    return result;
}

boolean qb7_jpeg_finish_decompress (j_decompress_ptr info)
{
    boolean result = FALSE;
    attempt (info, [&] { result = jpeg_finish_decompress (info); });
    return result;
}
}
