/*  JUCE's PNG reader hands libpng an error handler and, as the handler's data, a jump buffer that it sets before each
    call that may fail. Built against a libpng that keeps a jump buffer of its own, as the system's does, that handler
    sets libpng's buffer where it means to jump, and returns; libpng then jumps into the handler's frame, which is gone
    by then, and the first damaged picture crashes the program. JUCE's graphics module reaches png_set_error_fn()
    through this instead, which installs a handler that makes the jump that the reader set up.

    The reader's own function for reading the stream ignores a read that comes up short, so that libpng takes what was
    in its buffer for the rest of the file: a chunk that declares 2 GB past the end of the file is read to its end. The
    reader reaches png_set_read_fn() through this too, which reads the same stream and fails on a short read.

    This also bounds a picture's sides, which libpng otherwise allows up to a million pixels each: the reader allocates
    the whole picture before it reads a line of it.
*/
#include <csetjmp>
#include <juce_core/juce_core.h>
#include <png.h>

namespace
{
constexpr png_uint_32 longestSide = 4096;

[[noreturn]] void jumpBackToTheReader (png_structp png, png_const_charp)
{
    std::longjmp (*static_cast<std::jmp_buf*> (png_get_error_ptr (png)), 1);
}

void readAllOrFail (png_structp png, png_bytep data, size_t size)
{
    if (static_cast<juce::InputStream*> (png_get_io_ptr (png))->read (data, size) != (ssize_t) size)
        png_error (png, "The file ends early");
}
} // namespace

extern "C" void qb7_png_set_error_fn (png_structrp png, png_voidp jumpBuffer, png_error_ptr, png_error_ptr warning)
{
    png_set_error_fn (png, jumpBuffer, jumpBackToTheReader, warning);
    png_set_user_limits (png, longestSide, longestSide);
}

extern "C" void qb7_png_set_read_fn (png_structrp png, png_voidp stream, png_rw_ptr)
{
    png_set_read_fn (png, stream, readAllOrFail);
}
