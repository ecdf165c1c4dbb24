/*  What every program of a sanitizer build starts with; the ASAN_OPTIONS, UBSAN_OPTIONS and TSAN_OPTIONS of the
    environment go on top. Reports name their lines through the symbolizer that the build found, and a report of the
    address or behaviour sanitizer ends the program with a status of its own: their usual 1 is also what the editor
    returns when it deliberately refuses to start.
*/
#ifdef QB7_SYMBOLIZER
#define QB7_SYMBOLIZER_OPTION ":external_symbolizer_path=" QB7_SYMBOLIZER
#else
#define QB7_SYMBOLIZER_OPTION ""
#endif

extern "C"
{
// The sanitizers look these up by name; each runtime reads only its own.
const char* __asan_default_options() { return "exitcode=86" QB7_SYMBOLIZER_OPTION; }
const char* __lsan_default_options() { return "exitcode=86" QB7_SYMBOLIZER_OPTION; }
const char* __ubsan_default_options() { return "exitcode=86:print_stacktrace=1" QB7_SYMBOLIZER_OPTION; }
const char* __tsan_default_options() { return "exitcode=66" QB7_SYMBOLIZER_OPTION; }
}
