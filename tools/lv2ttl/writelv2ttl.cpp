// Writes the LV2 bundle's Turtle files from the parameter table and the factory presets'
// table, so that the ports' names, units, ranges and defaults and the presets' values are
// those of the VST 3 plug-in by construction:
//
//   kv_write_lv2_ttl BUNDLE_DIR BINARY_NAME UI_BINARY_NAME
//
// writes BUNDLE_DIR/manifest.ttl, kv-filter.ttl and presets.ttl. A unit the table gains that
// has no LV2 counterpart here fails the build rather than being left out.

#include "factorypresets.h"
#include "lv2ports.h"
#include "paramtable.h"
#include "version.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;

const char* const kPrefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                              "@prefix pprop: <http://lv2plug.in/ns/ext/port-props#> .\n"
                              "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                              "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                              "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                              "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n\n";

// Each name serves twice: as the rdfs:seeAlso target in the manifest and as the name main() writes
// the file under, so the references cannot drift from the files.
const char* const kPluginFile = "kv-filter.ttl";
const char* const kPresetsFile = "presets.ttl";

// The table's titles and units are ASCII in UTF-16.
std::string ascii(const TChar* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

// A Turtle decimal (or double, for very large or small values) that reads back as `value`.
std::string number(double value)
{
    // Nine significant digits at most, so 40 characters are ample. 1000 prints as "1000" and
    // becomes "1000.0", because Turtle reads bare digits as an integer; 0.25 has its point and
    // 1e+10 its exponent, so both stay as they are.
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", value);
    std::string out = text;
    if (out.find_first_of(".e") == std::string::npos)
        out += ".0";
    return out;
}

// Matches the unit text exactly, case included. `unit` is assigned only on a match; other text, an
// empty one among it, answers false and leaves `unit` untouched.
bool lv2Unit(const TChar* units, std::string& unit)
{
    const std::string text = ascii(units);
    if (text == "Hz")
        unit = "units:hz";
    else if (text == "dB")
        unit = "units:db";
    else if (text == "%")
        unit = "units:pc";
    else if (text == "deg")
        unit = "units:degree";
    else
        return false;
    return true;
}

// Builds the preset's URI from its name: letters and digits in lower case, each run of other
// characters as a single hyphen, none at the start. "High-Pass Riser" ends in "high-pass-riser".
// The manifest and the presets file both call this, which is what makes their entries refer to the
// same preset. Names that differ only in case or punctuation would share one URI, and renaming a
// preset changes its URI.
std::string presetUri(const kvpresets::FactoryPreset& preset)
{
    std::string slug;
    for (const char* c = preset.name; *c; ++c)
    {
        // The cast matters: the character functions are undefined for negative values, which a
        // plain char above 0x7F can have.
        if (std::isalnum(static_cast<unsigned char>(*c)))
            slug += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    return kv::lv2::kPresetUriPrefix + slug;
}

// Writes the audio ports and then the control ports as one list. The first audio port opens it
// with "lv2:port" and each later entry starts with a comma. Control ports start with a comma
// without a check, so they rely on at least one audio port coming before them.
bool writePorts(std::ostream& out)
{
    uint32_t index = 0;
    for (const auto& audio : kv::lv2::kAudioPorts)
    {
        out << (index == 0 ? "    lv2:port [\n" : " , [\n");
        out << "        a lv2:AudioPort , " << (audio.isInput ? "lv2:InputPort" : "lv2:OutputPort")
            << " ;\n        lv2:index " << index++ << " ;\n        lv2:symbol \"" << audio.symbol
            << "\" ;\n        lv2:name \"" << audio.name << "\" ;\n    ]";
    }
    for (const ParamSpec& param : kParamTable)
    {
        // The index comes from controlPortOf() and not from the running counter, so the order of
        // the table does not decide the port numbers.
        out << " , [\n        a lv2:ControlPort , lv2:InputPort ;\n        lv2:index "
            << kv::lv2::controlPortOf(param.id) << " ;\n        lv2:symbol \""
            << kv::lv2::kControlSymbols[param.id] << "\" ;\n        lv2:name \"" << ascii(param.title)
            << "\" ;\n        lv2:default " << number(param.defaultPlain)
            << " ;\n        lv2:minimum " << number(param.minPlain) << " ;\n        lv2:maximum "
            << number(param.maxPlain) << " ;\n";
        // The two port properties exclude each other, since a parameter has one kind; a parameter
        // of another kind gets neither.
        if (param.kind == ParamKind::Switch)
            out << "        lv2:portProperty lv2:toggled ;\n";
        if (param.kind == ParamKind::Exponential)
            out << "        lv2:portProperty pprop:logarithmic ;\n";
        if (param.units)
        {
            std::string unit;
            if (!lv2Unit(param.units, unit))
            {
                // The list is left open here, but that text is never saved: the failure passes
                // through writePlugin() to main(), which stops before it writes a file.
                std::cerr << "no LV2 unit for \"" << ascii(param.units) << "\"\n";
                return false;
            }
            out << "        units:unit " << unit << " ;\n";
        }
        out << "    ]";
    }
    // The full stop closes the whole plug-in statement that writePlugin() began, not just the port
    // list.
    out << " .\n";
    return true;
}

// Writes the plug-in's description. The last line here ends in a semicolon, so the subject is
// still open when writePorts() adds the ports and ends the statement; further properties must go
// before that call.
bool writePlugin(std::ostream& out)
{
    out << kPrefixes;
    out << "<" << kv::lv2::kPluginUri << ">\n"
        << "    a lv2:Plugin , lv2:FilterPlugin , lv2:ModulatorPlugin , doap:Project ;\n"
        << "    doap:name \"" << KV_PLUGIN_NAME << "\" ;\n"
        // GPL-3.0-or-later, as the project is published.
        << "    doap:license <http://spdx.org/licenses/GPL-3.0-or-later> ;\n"
        << "    doap:maintainer [\n        foaf:name \"" << KV_VENDOR
        << "\" ;\n        foaf:homepage <" << KV_VENDOR_URL << "> ;\n        foaf:mbox <"
        << KV_VENDOR_EMAIL << "> ;\n    ] ;\n"
        << "    rdfs:comment \"A stereo filter whose cutoff a sine LFO sweeps up and down, the "
           "right channel's sweep running ahead of the left one's.\" ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    ui:ui <" << kv::lv2::kUiUri << "> ;\n";
    return writePorts(out);
}

// The editor: embedded into the host's window (ui:parent), run on the host's idle calls.
void writeUi(std::ostream& out, const std::string& uiBinary)
{
    // The idle interface is named twice on purpose: as a feature the host must support and as
    // extension data the UI offers for the host to call.
    out << "\n<" << kv::lv2::kUiUri << ">\n    a ui:X11UI ;\n    ui:binary <" << uiBinary
        << "> ;\n    lv2:requiredFeature ui:idleInterface , ui:parent ;\n"
        << "    lv2:optionalFeature ui:resize , ui:touch , opts:options ;\n"
        << "    opts:supportedOption ui:scaleFactor ;\n"
        << "    lv2:extensionData ui:idleInterface .\n";
}

// Hosts read the manifest first to find out what the bundle holds, so it carries just the type and
// binary of the plug-in and a pointer to the file with the details. The UI is described here in
// full, and each preset gets a short entry that leads to the presets file.
void writeManifest(std::ostream& out, const std::string& binary, const std::string& uiBinary)
{
    out << kPrefixes;
    out << "<" << kv::lv2::kPluginUri << ">\n    a lv2:Plugin ;\n    lv2:binary <" << binary
        << "> ;\n    rdfs:seeAlso <" << kPluginFile << "> .\n";
    writeUi(out, uiBinary);
    for (const auto& preset : kvpresets::kFactoryPresets)
        out << "\n<" << presetUri(preset) << ">\n    a pset:Preset ;\n    lv2:appliesTo <"
            << kv::lv2::kPluginUri << "> ;\n    rdfs:seeAlso <" << kPresetsFile << "> .\n";
}

// Gives each preset its label and one value per parameter, in the same plain units as the port
// ranges. Ports are named by symbol, as in writePorts(), so a preset does not depend on port
// numbers.
void writePresets(std::ostream& out)
{
    out << kPrefixes;
    for (const auto& preset : kvpresets::kFactoryPresets)
    {
        out << "<" << presetUri(preset) << ">\n    a pset:Preset ;\n    lv2:appliesTo <"
            << kv::lv2::kPluginUri << "> ;\n    rdfs:label \"" << preset.name
            << "\" ;\n    rdfs:comment \"" << preset.description << "\" ;\n    lv2:port";
        const auto plain = kvpresets::plainValues(preset);
        // Id 0 opens the first bracket after "lv2:port" and other ids put a comma before theirs,
        // so the table has to begin with the parameter whose id is 0.
        for (const ParamSpec& param : kParamTable)
            out << (param.id == 0 ? " [\n" : " , [\n") << "        lv2:symbol \""
                << kv::lv2::kControlSymbols[param.id] << "\" ;\n        pset:value "
                << number(plain[param.id]) << " ;\n    ]";
        out << " .\n\n";
    }
}

bool writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the test pushes out buffered data, so a full disk shows up in the stream's
    // state as well. A file that could not be opened fails the same test.
    file.close();
    if (!file)
        std::cerr << "cannot write " << path << "\n";
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: kv_write_lv2_ttl BUNDLE_DIR BINARY_NAME UI_BINARY_NAME\n";
        return 2;
    }
    const std::string dir = argv[1];
    const std::string binary = argv[2];
    const std::string uiBinary = argv[3];
    // All three texts are built in memory before the first file is opened, so a unit without a
    // counterpart ends the run with the bundle untouched.
    std::ostringstream manifest, plugin, presets;
    writeManifest(manifest, binary, uiBinary);
    if (!writePlugin(plugin))
        return 1;
    writePresets(presets);
    // The first file that fails stops the chain; files written before it stay in place, and the
    // exit code is 1.
    const bool written = writeFile(dir + "/manifest.ttl", manifest.str()) &&
                         writeFile(dir + "/" + kPluginFile, plugin.str()) &&
                         writeFile(dir + "/" + kPresetsFile, presets.str());
    return written ? 0 : 1;
}
