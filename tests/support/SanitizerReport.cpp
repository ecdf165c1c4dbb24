/*  A fault that the sanitizer of the build must report, for the test that reads the report (sanitizer-report). */
#include <thread>
#include <vector>

#if defined(__has_feature) && __has_feature(thread_sanitizer)
int shared = 0;

int main()
{
    std::thread first ([] { ++shared; }), second ([] { ++shared; });
    first.join();
    second.join();
    return shared == 2 ? 0 : 1;
}
#else
int main (int argc, char**)
{
    // The index is only known when it runs, so that the compiler can't see the fault.
    const std::vector<int> values (2);
    return values.data()[values.size() + (size_t) argc - 1];
}
#endif
