/*  What every program of a sanitizer build starts with; the ASAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS of the
    environment go on top. Reports name their lines through the symbolizer that the build found, and a report ends
    the program with a status of its own: the usual 1 is also what the editor returns when it deliberately refuses to
    start.
*/
#ifdef QB7_SYMBOLIZER
#define QB7_OPTIONS "exitcode=86:external_symbolizer_path=" QB7_SYMBOLIZER
#else
#define QB7_OPTIONS "exitcode=86"
#endif

extern "C"
{
// The sanitizers look these up by name. Where one runtime holds another (the behaviour checks come with the others),
// both read theirs.
const char* __asan_default_options() { return QB7_OPTIONS; }
const char* __lsan_default_options() { return QB7_OPTIONS; }
const char* __tsan_default_options() { return QB7_OPTIONS; }
const char* __ubsan_default_options() { return QB7_OPTIONS ":print_stacktrace=1"; }
}
