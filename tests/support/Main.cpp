#include "support/TestSupport.h"

#include <csignal>
#include <gmock/gmock.h>

namespace
{
class FreshHomeForEachTest : public testing::EmptyTestEventListener
{
    void OnTestStart (const testing::TestInfo&) override { home.emplace(); }
    void OnTestEnd (const testing::TestInfo&) override { home.reset(); }

    std::optional<qb7::test::TempHome> home;
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleMock (&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append (new FreshHomeForEachTest());
    std::signal (SIGPIPE, SIG_IGN);

    for (auto* variable : { "QB7_PORT_DIR", "QB7_SERVICE_URL", "XDG_CONFIG_HOME" })
        unsetenv (variable);

    const qb7::test::TempHome home;
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
