// WriteLv2Turtle BUNDLE_DIR: writes the LV2 bundle's manifest.ttl, dsp.ttl and ui.ttl from the
// band table, the parameters and the product's identity, so that what hosts read of the
// plug-in is what the processor is. A file is rewritten only when its text changes.

#include "Lv2Ports.h"
#include "Parameters.h"
#include "PluginIdentity.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;
namespace params = vantorel::parameters;
namespace port = vantorel::lv2::port;

// Paths relative to the bundle: the built binaries must be installed beside the Turtle files under
// exactly these names.
constexpr const char* dspBinary = "vantorel-ks250.so";
constexpr const char* uiBinary = "vantorel-ks250-ui.so";

// Escapes quotes and backslashes, so a"b becomes "a\"b". The text has to be on one line, because
// this short form of Turtle string cannot hold a raw line break.
std::string quoted (const std::string& text)
{
    std::string out = "\"";

    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }

    return out + "\"";
}

// Adds a fraction where the stream prints none, so that Turtle reads a decimal and not an integer:
// 12 becomes 12.0, while 0.5 and 1e+06 stay as they are.
std::string number (double value)
{
    std::ostringstream out;
    out << value;
    auto text = out.str();
    return text.find_first_of (".e") == std::string::npos ? text + ".0" : text;
}

std::string pluginUri()
{
    return std::string ("<") + vantorel::identity::lv2Uri + ">";
}

// The one place that forms the UI's URI. The manifest, dsp.ttl and ui.ttl all take it from here
// and so refer to the same resource.
std::string uiUri()
{
    return std::string ("<") + vantorel::identity::lv2Uri + ":UI>";
}

// The version's minor and micro parts, as lv2 reads them from "major.minor.micro".
std::pair<std::string, std::string> minorAndMicro()
{
    // Needs a version with two points. In "1.4.2" they stand at 1 and 3, which gives "4" and "2";
    // whatever follows the second point goes into the micro part whole.
    const std::string version = vantorel::identity::versionString;
    const auto first = version.find ('.');
    const auto second = version.find ('.', first + 1);
    return {version.substr (first + 1, second - first - 1), version.substr (second + 1)};
}

// The same block opens all three files, whether or not a file uses every prefix. plug: ends in a
// colon, so plug:input stands for the plug-in's URI followed by ":input".
std::string prefixes()
{
    return "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
           "@prefix bufs:  <http://lv2plug.in/ns/ext/buf-size#> .\n"
           "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
           "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
           "@prefix idisp: <http://harrisonconsoles.com/lv2/inlinedisplay#> .\n"
           "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
           "@prefix pg:    <http://lv2plug.in/ns/ext/port-groups#> .\n"
           "@prefix plug:  <" +
           std::string (vantorel::identity::lv2Uri) +
           ":> .\n"
           "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
           "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
           "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
           "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
           "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
           "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
           "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
           "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n\n";
}

// Holds just what a host needs to find the plug-in and its UI: type, binary and where to read on.
// The details stay in the files named by seeAlso, which a host can load later.
std::string manifest()
{
    std::ostringstream out;
    out << prefixes();
    out << pluginUri() << "\n\ta lv2:Plugin , lv2:EQPlugin ;\n\tlv2:binary <" << dspBinary
        << "> ;\n\trdfs:seeAlso <dsp.ttl> .\n\n";
    out << uiUri() << "\n\ta ui:X11UI ;\n\tlv2:binary <" << uiBinary << "> ;\n\trdfs:seeAlso <ui.ttl> .\n";
    return out.str();
}

// Writes a port's properties without its brackets, which dsp supplies. Sides count from 1: side 1
// is left, side 2 right, and the number also ends the symbol, as in audio_in_1.
void audioPort (std::ostream& out, uint32_t index, bool input, int side)
{
    const auto direction = input ? "In" : "Out";
    out << "\t\ta lv2:AudioPort , lv2:" << (input ? "InputPort" : "OutputPort") << " ;\n"
        << "\t\tlv2:index " << index << " ;\n"
        << "\t\tlv2:symbol \"audio_" << (input ? "in" : "out") << "_" << side << "\" ;\n"
        << "\t\tlv2:name \"Audio " << direction << " " << side << "\" ;\n"
        << "\t\tpg:group plug:" << (input ? "input" : "output") << " ;\n"
        << "\t\tlv2:designation pg:" << (side == 1 ? "left" : "right") << " ;\n";
}

// The same band number picks the table row, the id and the name, so those arrays have to agree in
// order. The default of 0.0 is the one defaultPortValue expects in the DSP.
void bandPort (std::ostream& out, uint32_t index, int band)
{
    const auto& row = vantorel::bandTable[(size_t) band];
    out << "\t\ta lv2:ControlPort , lv2:InputPort ;\n"
        << "\t\tlv2:index " << index << " ;\n"
        << "\t\tlv2:symbol " << quoted (params::ids[(size_t) band]) << " ;\n"
        << "\t\tlv2:name " << quoted (params::names[(size_t) band]) << " ;\n"
        << "\t\trdfs:comment " << quoted (row.description) << " ;\n"
        << "\t\tlv2:default 0.0 ;\n"
        << "\t\tlv2:minimum " << number (params::minDecibels) << " ;\n"
        << "\t\tlv2:maximum " << number (params::maxDecibels) << " ;\n"
        << "\t\tunits:unit units:db ;\n";
}

// Builds the plug-in's full description. The opening `lv2:port [` starts the first port, next
// closes one and opens another, and the clock port closes the list itself; a port added at the end
// must take over that closing.
std::string dsp()
{
    const auto [minor, micro] = minorAndMicro();
    std::ostringstream out;
    out << prefixes();

    // Ardour's inline display, which no installed vocabulary describes.
    out << "idisp:interface\n\ta lv2:ExtensionData .\n\nidisp:queue_draw\n\ta lv2:Feature .\n\n";

    // The two groups that the audio ports name in pg:group. pg:source ties the output group to the
    // input it is made from.
    out << "plug:input\n\ta pg:StereoGroup , pg:InputGroup ;\n\tlv2:name \"Input\" ;\n\tlv2:symbol \"input\" .\n\n";
    out << "plug:output\n\ta pg:StereoGroup , pg:OutputGroup ;\n\tlv2:name \"Output\" ;\n\tlv2:symbol \"output\" ;\n"
        << "\tpg:source plug:input .\n\n";

    // The features are all optional, in keeping with Lv2DspClient, which falls back when the map,
    // the options or the redraw request is absent. minor and micro go out unquoted because LV2
    // expects integers there.
    out << pluginUri() << "\n"
        << "\ta lv2:Plugin , lv2:EQPlugin , doap:Project ;\n"
        << "\tdoap:name " << quoted (vantorel::identity::productName) << " ;\n"
        << "\tdoap:description " << quoted (vantorel::identity::description) << " ;\n"
        << "\tdoap:license <http://spdx.org/licenses/GPL-3.0-or-later> ;\n"
        << "\tdoap:maintainer [\n\t\ta foaf:Person ;\n\t\tfoaf:name " << quoted (vantorel::identity::makerName)
        << " ;\n\t\tfoaf:homepage <" << vantorel::identity::makerWebsite << ">\n\t] ;\n"
        << "\tdoap:release [\n\t\ta doap:Version ;\n\t\tdoap:revision " << quoted (vantorel::identity::versionString)
        << "\n\t] ;\n"
        << "\tlv2:minorVersion " << minor << " ;\n"
        << "\tlv2:microVersion " << micro << " ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , bufs:boundedBlockLength , "
           "idisp:queue_draw ;\n"
        << "\tlv2:extensionData state:interface , idisp:interface ;\n"
        << "\topts:supportedOption bufs:maxBlockLength , bufs:nominalBlockLength ;\n"
        << "\tpg:mainInput plug:input ;\n"
        << "\tpg:mainOutput plug:output ;\n"
        << "\tui:ui " << uiUri() << " ;\n"
        << "\tlv2:port [\n";

    const auto next = [&out] { out << "\t] , [\n"; };

    audioPort (out, port::audioInLeft, true, 1);
    next();
    audioPort (out, port::audioInRight, true, 2);
    next();
    audioPort (out, port::audioOutLeft, false, 1);
    next();
    audioPort (out, port::audioOutRight, false, 2);
    next();

    // The transport, for the reels. lv2apply connects no atom port it is allowed to leave out.
    out << "\t\ta atom:AtomPort , lv2:InputPort ;\n"
        << "\t\tlv2:index " << port::control << " ;\n"
        << "\t\tlv2:symbol \"in\" ;\n"
        << "\t\tlv2:name \"In\" ;\n"
        << "\t\tatom:bufferType atom:Sequence ;\n"
        << "\t\tatom:supports time:Position ;\n"
        << "\t\tlv2:designation lv2:control ;\n"
        << "\t\tlv2:portProperty lv2:connectionOptional ;\n";
    next();

    // reportsLatency and the designation both mark this port as the one to read for delay
    // compensation; run writes its value in each block.
    out << "\t\ta lv2:ControlPort , lv2:OutputPort ;\n"
        << "\t\tlv2:index " << port::latency << " ;\n"
        << "\t\tlv2:symbol \"latency\" ;\n"
        << "\t\tlv2:name \"Latency\" ;\n"
        << "\t\tlv2:designation lv2:latency ;\n"
        << "\t\tlv2:portProperty lv2:reportsLatency , lv2:integer , lv2:connectionOptional , pprops:notOnGUI ;\n"
        << "\t\tunits:unit units:frame ;\n";
    next();

    // Index firstParameter + band is what parameterOfPort undoes in the DSP: port 6 is band 0 and
    // port 7 is band 1.
    for (int band = 0; band < vantorel::numBands; ++band)
    {
        bandPort (out, port::firstParameter + (uint32_t) band, band);
        next();
    }

    // An integer port whose value is a position in stereoChoices, so the maximum is one below
    // their number: with three choices it would be 2.
    out << "\t\ta lv2:ControlPort , lv2:InputPort ;\n"
        << "\t\tlv2:index " << port::firstParameter + (uint32_t) params::stereo << " ;\n"
        << "\t\tlv2:symbol " << quoted (params::ids[params::stereo]) << " ;\n"
        << "\t\tlv2:name " << quoted (params::names[params::stereo]) << " ;\n"
        << "\t\tlv2:default 0 ;\n"
        << "\t\tlv2:minimum 0 ;\n"
        << "\t\tlv2:maximum " << params::stereoChoices.size() - 1 << " ;\n"
        << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n"
        << "\t\tlv2:scalePoint ";

    // Each label's value is its place in the list, so reordering the choices would change what a
    // stored port value means. The comma goes before every point but the first.
    for (size_t choice = 0; choice < params::stereoChoices.size(); ++choice)
        out << (choice == 0 ? "" : " , ") << "[\n\t\t\trdfs:label " << quoted (params::stereoChoices[choice])
            << " ;\n\t\t\trdf:value " << choice << "\n\t\t]";

    out << " ;\n";
    next();

    // The host's bypass: 1 processes, the bypass parameter's inverse.
    out << "\t\ta lv2:ControlPort , lv2:InputPort ;\n"
        << "\t\tlv2:index " << port::enabled << " ;\n"
        << "\t\tlv2:symbol \"enabled\" ;\n"
        << "\t\tlv2:name \"Enabled\" ;\n"
        << "\t\tlv2:designation lv2:enabled ;\n"
        << "\t\tlv2:default 1 ;\n"
        << "\t\tlv2:minimum 0 ;\n"
        << "\t\tlv2:maximum 1 ;\n"
        << "\t\tlv2:portProperty lv2:toggled ;\n";
    next();

    // An output port, so no default is written. run leaves it alone when it is unconnected, as
    // connectionOptional requires.
    out << "\t\ta lv2:ControlPort , lv2:OutputPort ;\n"
        << "\t\tlv2:index " << port::level << " ;\n"
        << "\t\tlv2:symbol \"level\" ;\n"
        << "\t\tlv2:name \"Level\" ;\n"
        << "\t\trdfs:comment \"The output's RMS level over the last block, linear.\" ;\n"
        << "\t\tlv2:minimum 0.0 ;\n"
        << "\t\tlv2:maximum 1.0 ;\n"
        << "\t\tlv2:portProperty lv2:connectionOptional , pprops:notOnGUI ;\n";
    next();

    // The last port: it ends with the closing bracket and full stop of the whole plug-in
    // description instead of calling next.
    out << "\t\ta lv2:ControlPort , lv2:OutputPort ;\n"
        << "\t\tlv2:index " << port::clock << " ;\n"
        << "\t\tlv2:symbol \"clock\" ;\n"
        << "\t\tlv2:name \"Clock\" ;\n"
        << "\t\trdfs:comment \"The host's transport position, or the time processed when it gives none.\" ;\n"
        << "\t\tlv2:portProperty lv2:connectionOptional , pprops:notOnGUI ;\n"
        << "\t\tunits:unit units:s ;\n"
        << "\t] .\n";

    return out.str();
}

// Describes the UI and subscribes it to port changes. Unlike the DSP it requires features: a host
// without a parent window, idle calls or a URID map cannot load it.
std::string ui()
{
    std::ostringstream out;
    out << prefixes();
    out << uiUri() << "\n"
        << "\ta ui:X11UI ;\n"
        << "\tlv2:requiredFeature ui:parent , ui:idleInterface , urid:map ;\n"
        << "\tlv2:optionalFeature ui:resize , ui:touch , opts:options ;\n"
        << "\tlv2:extensionData ui:idleInterface , ui:resize ;\n"
        << "\topts:supportedOption ui:scaleFactor ;\n"
        << "\tui:portNotification ";

    // Every control port: the face follows the inputs and shows the level and the clock.
    bool first = true;
    // Starts at latency because the ports below it carry audio or atoms, which the float protocol
    // cannot. This relies on the numbering: from latency up to count there are only control ports.
    for (uint32_t index = port::latency; index < port::count; ++index)
    {
        std::string symbol;
        // The symbols have to be the ones dsp writes, or the host cannot match a notification to
        // its port. `enabled` needs its own branch because it lies in the parameter range but does
        // not use its parameter's id; index 6 falls through to ids[0].
        if (index == port::latency)
            symbol = "latency";
        else if (index == port::enabled)
            symbol = "enabled";
        else if (index == port::level)
            symbol = "level";
        else if (index == port::clock)
            symbol = "clock";
        else
            symbol = params::ids[(size_t) vantorel::lv2::parameterOfPort (index)];

        out << (first ? "" : " , ") << "[\n\t\tui:plugin " << pluginUri() << " ;\n\t\tlv2:symbol " << quoted (symbol)
            << " ;\n\t\tui:protocol ui:floatProtocol\n\t]";
        first = false;
    }

    out << " .\n";
    return out.str();
}

// Returns true when the file already holds the text or has been replaced, and false when the new
// text could not be written. A failed rename throws instead, and main catches that.
bool writeIfChanged (const fs::path& file, const std::string& text)
{
    {
        // The inner block closes the file before it may be replaced. A missing file leaves the
        // stream failed and so counts as changed; an equal one is not touched and keeps its
        // modification time.
        std::ifstream in (file, std::ios::binary);
        std::ostringstream existing;
        existing << in.rdbuf();
        if (in && existing.str() == text)
            return true;
    }

    // Written beside the target, so the rename stays within one directory and swaps in a finished
    // file rather than a half-written one.
    const auto temporary = fs::path (file).concat (".new");
    {
        std::ofstream out (temporary, std::ios::binary);
        out << text;
        // Flushing brings out errors still held in the buffer, such as a full disk. A file that
        // could not be opened fails here too.
        if (!out.flush())
            return false;
    }
    fs::rename (temporary, file);
    return true;
}
} // namespace

// Exits with 2 for wrong arguments, 1 when a file or directory cannot be written and 0 on success,
// so a build step can stop on failure.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: WriteLv2Turtle BUNDLE_DIR\n";
        return 2;
    }

    const fs::path bundle = argv[1];

    try
    {
        // Also creates missing parents, and an existing directory is no error.
        fs::create_directories (bundle);

        // All three texts are built before the first is written. The files are then replaced one
        // by one, so those before a failure keep their new text.
        for (const auto& [name, text] :
             {std::pair {"manifest.ttl", manifest()}, std::pair {"dsp.ttl", dsp()}, std::pair {"ui.ttl", ui()}})
        {
            if (!writeIfChanged (bundle / name, text))
            {
                std::cerr << "WriteLv2Turtle: cannot write " << (bundle / name).string() << '\n';
                return 1;
            }
        }
    }
    catch (const fs::filesystem_error& error)
    {
        std::cerr << "WriteLv2Turtle: " << error.what() << '\n';
        return 1;
    }

    return 0;
}
