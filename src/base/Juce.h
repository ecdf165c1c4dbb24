// The precompiled header: JUCE and the standard headers that most files use.
// A guard rather than a pragma, since a cached copy may have been compiled from another checkout.
#ifndef QB7_BASE_JUCE_H
#define QB7_BASE_JUCE_H

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

#endif
