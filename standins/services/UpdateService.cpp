#include "services/UpdateService.h"

#include "simulator/Wire.h"

#include <juce_core/juce_core.h>

#include <random>

namespace qb7::services
{
namespace
{

using Bytes = std::vector<std::uint8_t>;

constexpr auto editorNotes = "NEW\n"
                             "- The preset picker remembers where you left it.\n"
                             "- Cabinets can be dragged between banks in the manager.\n\n"
                             "FIXED\n"
                             "- Scene names with trailing blanks no longer count as edited.\n"
                             "- The tuner keeps its reference pitch after a reconnect.\n";

constexpr auto firmwareNotes = "NEW\n"
                               "- Smoother tails when switching scenes with the reverb on.\n"
                               "- The tuner settles faster on low strings.\n\n"
                               "FIXED\n"
                               "- A click when bypassing the compressor at high make-up gain.\n\n"
                               "Back up your presets before updating.\n";

constexpr auto endOfLifeNotes = "This is the last release. It goes on working, and support remains available.\n";

Reply asFile (const Bytes& data) { return { { data.begin(), data.end() } }; }
Reply asText (const std::string& text) { return { text, "text/plain" }; }
Reply asXml (const juce::XmlElement& xml) { return { xml.toString().toStdString(), "text/xml" }; }

juce::XmlElement& addChild (juce::XmlElement& parent, const char* tag,
                            std::initializer_list<std::pair<const char*, juce::var>> attributes)
{
    auto& child = *parent.createNewChildElement (tag);

    for (const auto& [name, value] : attributes)
        child.setAttribute (name, value.toString());

    return child;
}

void addLink (juce::XmlElement& parent, const char* tag, const std::string& address)
{
    addChild (parent, tag, { { "url", address.c_str() } });
}

/** A header, frames of noise and a footer, as a unit takes them. */
Bytes makeUpdateFile (int headerFunction, int numDataFrames)
{
    constexpr std::size_t frameSize = 160;
    std::minstd_rand noise (static_cast<unsigned> (headerFunction));
    Bytes file;

    const auto addFrame = [&] (int function, std::size_t size)
    {
        Bytes payload (size);
        std::ranges::generate (payload, [&] { return static_cast<std::uint8_t> (noise() % 128); });
        std::ranges::copy (sim::makeFrame (sim::qb7Model, function, payload), std::back_inserter (file));
    };

    addFrame (headerFunction, 5);

    for (int i = 0; i < numDataFrames; ++i)
        addFrame (headerFunction + 1, frameSize);

    addFrame (headerFunction + 2, 5);
    return file;
}

Reply makePackage()
{
    juce::ZipFile::Builder builder;

    const auto add = [&] (const std::string& name, const Bytes& data)
    {
        builder.addEntry (new juce::MemoryInputStream (data.data(), data.size(), true), 6, name, { 2026, 0, 1, 0, 0 });
    };

    for (const auto& entry : UpdateService::getPackageEntries())
    {
        add (entry.filename, entry.data);

        if (! entry.releaseNotes.empty())
            add (entry.releaseNotes, UpdateService::getPdf());
    }

    juce::MemoryOutputStream zip;
    builder.writeToStream (zip, nullptr);
    return { { static_cast<const char*> (zip.getData()), zip.getDataSize() }, "application/zip" };
}

} // namespace

UpdateService::UpdateService (WebServer& serverToUse) : server (serverToUse)
{
    offerEditor ({});
    offerFirmware ({});
}

void UpdateService::offerEditor (const EditorRelease& release)
{
    const juce::String installer = server.publish (installerPath, asFile (getInstaller()));

    juce::XmlElement feed ("UPDATE");
    auto& version = addChild (feed, "VERSION",
                              { { "major", release.major },
                                { "minor", release.minor },
                                { "revision", release.revision },
                                { "compatibility", release.compatible },
                                { "eol", release.endOfLife },
                                { "encrypted", release.encrypted } });

    addChild (version, "URL", { { "linux", installer }, { "linuxExtension", ".txt" }, { "mac", installer },
                                { "macExtension", ".txt" }, { "win", installer }, { "winExtension", ".txt" } });

    addLink (feed, "RELEASENOTES", server.publish ("/notes/editor.txt", asText (editorNotes)));
    addLink (feed, "EOLNOTES", server.publish ("/notes/end-of-life.txt", asText (endOfLifeNotes)));
    addChild (feed, "FIRMWARE", { { "major", release.firmwareMajor }, { "minor", release.firmwareMinor } });
    server.publish (editorFeedPath, asXml (feed));
}

void UpdateService::offerFirmware (const FirmwareRelease& release)
{
    const juce::String address = release.isPackage ? server.publish (packagePath, makePackage())
                                                   : server.publish (firmwarePath, asFile (getFirmware()));

    juce::XmlElement feed ("FIRMWAREFEED");
    auto& product = addChild (feed, "PRODUCT", { { "modelID", sim::qb7Model }, { "name", "QB7" } });
    auto& version = addChild (product, "VERSION",
                              { { "major", release.major },
                                { "revision", release.revision },
                                { "compatibility", release.compatible },
                                { "eol", release.endOfLife } });
    auto& firmware = addChild (version, "FIRMWARE", { { "url", address }, { "isZip", release.isPackage } });

    if (release.isPackage)
        for (const auto& entry : getPackageEntries())
            addChild (firmware, "zipAsset", { { "filename", entry.filename.c_str() }, { "name", entry.name.c_str() },
                                              { "description", entry.description.c_str() },
                                              { "releaseNotes", entry.releaseNotes.c_str() } });

    addLink (version, "RELEASENOTES", server.publish ("/notes/firmware.txt", asText (firmwareNotes)));
    addLink (version, "EOLNOTES", server.publish ("/notes/end-of-life.txt", asText (endOfLifeNotes)));

    if (release.hasFactoryPresets)
        addLink (version, "FACTORYPRESETS",
                 server.publish (factoryPresetsPath,
                                 { "<html><body><h1>QB7 factory presets</h1></body></html>", "text/html" }));

    server.publish (firmwareFeedPath, asXml (feed));
}

Bytes UpdateService::getInstaller()
{
    const auto text =
        juce::String::repeatedString ("This text stands in for the QB7-Edit installer.\n", 5000).toStdString();
    return { text.begin(), text.end() };
}

Bytes UpdateService::getFirmware() { return makeUpdateFile (sim::fn::firmwareDump, 48); }

std::vector<UpdateService::PackageEntry> UpdateService::getPackageEntries()
{
    return { { "qb7-firmware.syx", "Main Firmware", "The sound engine. Install this file first.", "release-notes.pdf",
               getFirmware() },
             { "qb7-boot.syx", "Boot Loader", "Starts the unit. Keep the power on while it installs.", "",
               makeUpdateFile (sim::fn::bootDump, 12) },
             { "qb7-panel.syx", "Front Panel", "The display and the footswitches.", "",
               makeUpdateFile (sim::fn::panelDump, 8) } };
}

Bytes UpdateService::getPdf()
{
    const std::string content = "BT /F1 18 Tf 72 720 Td (QB7 firmware release notes) Tj ET";

    const std::string objects[] = { "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources "
                                    "<< /Font << /F1 5 0 R >> >> >>",
                                    "<< /Length " + std::to_string (content.size()) + " >>\nstream\n" + content
                                        + "\nendstream",
                                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>" };

    std::string pdf = "%PDF-1.4\n", table = "xref\n0 6\n0000000000 65535 f \n";
    int number = 0;

    for (const auto& object : objects)
    {
        table += juce::String (pdf.size()).paddedLeft ('0', 10).toStdString() + " 00000 n \n";
        pdf += std::to_string (++number) + " 0 obj\n" + object + "\nendobj\n";
    }

    pdf += table + "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string (pdf.size()) + "\n%%EOF\n";
    return { pdf.begin(), pdf.end() };
}

} // namespace qb7::services
