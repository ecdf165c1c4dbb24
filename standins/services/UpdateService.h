#pragma once

#include "services/WebServer.h"

#include <cstdint>

namespace qb7::services
{

/** The defaults are what the editor itself is. */
struct EditorRelease
{
    int major = 1, minor = 0, revision = 9;
    bool compatible = true, endOfLife = false, encrypted = false;
    int firmwareMajor = 1, firmwareMinor = 0; ///< The lowest firmware that it works with.
};

/** The defaults are what the simulated unit runs. */
struct FirmwareRelease
{
    int major = 1, revision = 4;
    bool compatible = true, endOfLife = false;
    bool isPackage = false; ///< A ZIP of three files, the first with release notes.
    bool hasFactoryPresets = true;
};

/** The update server: both feeds, and the notes and files that they name. At first it offers nothing new. */
class UpdateService
{
public:
    static constexpr auto editorFeedPath = "/rss/vuvizivavezezo/QB7-Edit/qb7-edit.xml";
    static constexpr auto firmwareFeedPath = "/rss/firmware/firmware.xml";
    static constexpr auto installerPath = "/downloads/QB7-Edit-Setup";
    static constexpr auto firmwarePath = "/downloads/qb7-firmware.syx";
    static constexpr auto packagePath = "/downloads/qb7-firmware.zip";
    static constexpr auto factoryPresetsPath = "/factory-presets";

    explicit UpdateService (WebServer&);

    void offerEditor (const EditorRelease&);
    void offerFirmware (const FirmwareRelease&);

    struct PackageEntry
    {
        std::string filename, name, description, releaseNotes;
        std::vector<std::uint8_t> data;
    };

    /** What is served, to compare with what arrives. */
    static std::vector<std::uint8_t> getInstaller();
    static std::vector<std::uint8_t> getFirmware();
    static std::vector<PackageEntry> getPackageEntries();
    static std::vector<std::uint8_t> getPdf();

private:
    WebServer& server;
};

} // namespace qb7::services
