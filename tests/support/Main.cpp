#include "support/TestSupport.h"

#include <csignal>
#include <dlfcn.h>
#include <gmock/gmock.h>

namespace
{
class FreshHomeForEachTest : public testing::EmptyTestEventListener
{
    void OnTestStart (const testing::TestInfo&) override { home.emplace(); }
    void OnTestEnd (const testing::TestInfo&) override { home.reset(); }

    std::optional<qb7::test::TempHome> home;
};

/** Tests share a display, so a window that is being asked about may be another program's and may just have gone.
    Xlib then ends the process. JUCE ignores such errors, but only in a real application.
*/
void ignoreDisplayErrors()
{
    using Handler = int (*) (void*, void*);

    if (auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto setHandler = reinterpret_cast<Handler (*) (Handler)> (dlsym (xlib, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleMock (&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append (new FreshHomeForEachTest());
    qb7::test::onUnreadableText = [] (const juce::String& text) { ADD_FAILURE() << text; };
    std::signal (SIGPIPE, SIG_IGN);
    ignoreDisplayErrors();

    for (auto* variable : { "QB7_PORT_DIR", "QB7_SERVICE_URL", "XDG_CONFIG_HOME" })
        unsetenv (variable);

    const qb7::test::TempHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
