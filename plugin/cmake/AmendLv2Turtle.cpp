// AmendLv2Turtle BUNDLE: mends, in place, what JUCE 7.0.5's LV2 generator writes wrong or leaves
// out in the bundle's dsp.ttl, ui.ttl and manifest.ttl. Runs after JUCE has written them.
//
// dsp.ttl
// - The plug-in class is plain lv2:Plugin; hosts file it under EQ with lv2:EQPlugin. doap:name,
//   doap:maintainer and doap:release belong to a doap:Project, so it is one too, and it names
//   its licence (LICENSE).
// - A choice parameter's scale points come out on the 0..1 scale while its range is in plain
//   units (Stereo: 0 to 2, points at 0, 0.5, 1), so a host offering the labels sends 0.5 for
//   "Mid" and 1 for "Side". Choice k is the plain value k.
// - The bands carry no unit and no description: they get units:db and the face's description.
// - With no maker e-mail it writes `foaf:mbox <>`, the bundle's own address.
// ui.ttl
// - ui:noUserResize is a feature, not extension data (and the face is resizable); opts:interface
//   is extension data, not a feature.
// manifest.ttl
// - One preset per program, whose state is only the program number. Ours has one program, and
//   setting it changes nothing, so the preset would do nothing: it goes.

#include "BandTable.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool startsWith (const std::string& text, const std::string& start)
{
    return text.rfind (start, 0) == 0;
}

bool endsWith (const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare (text.size() - end.size(), end.size(), end) == 0;
}

bool contains (const std::string& text, const std::string& piece)
{
    return text.find (piece) != std::string::npos;
}

std::string withoutIndent (const std::string& line)
{
    const auto start = line.find_first_not_of (" \t");
    return start == std::string::npos ? std::string() : line.substr (start);
}

// A statement ends with " ." at the end of its line in JUCE's output.
bool endsStatement (const std::string& line)
{
    return endsWith (line, " .");
}

std::string turtleString (const std::string& text)
{
    std::string quoted = "\"";

    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }

    return quoted + "\"";
}

std::optional<std::string> bandDescription (const std::string& parameterId)
{
    for (const auto& band : vantorel::bandTable)
        if (parameterId == band.id)
            return band.description;

    return std::nullopt;
}

struct Failure
{
    std::string what;
};

Lines amendDsp (const Lines& in)
{
    Lines out;
    int bandsDescribed = 0;
    bool pluginClassMended = false;

    std::string parameter; // the parameter whose statement we are in, if any
    bool choice = false;
    int point = 0;

    for (auto line : in)
    {
        if (startsWith (line, "plug:"))
        {
            parameter = line.substr (5);
            choice = false;
            point = 0;
        }

        if (!parameter.empty())
        {
            // lv2:portProperty's domain is lv2:Port, so lv2_validate refuses it here; but hosts take
            // a parameter's enumeration and toggle from it (LV2 has no other word for an
            // enumeration), and without it they show Stereo and Bypass as plain numbers. It stays.
            if (contains (line, "lv2:portProperty"))
                choice = contains (line, "lv2:enumeration") && !contains (line, "lv2:toggled");

            if (choice)
                if (const auto at = line.find ("rdf:value "); at != std::string::npos)
                    line = line.substr (0, at) + "rdf:value " + std::to_string (point++) + " ;";

            if (endsStatement (line))
            {
                if (const auto description = bandDescription (parameter))
                {
                    line.replace (line.size() - 1, 1, ";");
                    out.push_back (line);
                    out.push_back ("\tunits:unit units:db ;");
                    line = "\trdfs:comment " + turtleString (*description) + " .";
                    ++bandsDescribed;
                }

                parameter.clear();
            }
        }

        if (withoutIndent (line) == "a lv2:Plugin ;")
        {
            line.replace (line.find ("a lv2:Plugin ;"), std::string::npos,
                          "a lv2:Plugin , lv2:EQPlugin , doap:Project ;");
            out.push_back (line);
            line = "\tdoap:license <http://spdx.org/licenses/GPL-3.0-or-later> ;";
            pluginClassMended = true;
        }

        if (withoutIndent (line) == "foaf:mbox <> ;")
            continue;

        out.push_back (line);
    }

    if (bandsDescribed != vantorel::numBands)
        throw Failure {"dsp.ttl: described " + std::to_string (bandsDescribed) + " bands of " +
                       std::to_string (vantorel::numBands)};
    if (!pluginClassMended)
        throw Failure {"dsp.ttl: the plug-in's class line was not found"};

    return out;
}

Lines amendUi (const Lines& in)
{
    Lines out;
    std::string list; // the property whose object list we are in

    for (const auto& line : in)
    {
        if (startsWith (line, "\tlv2:"))
            list = line.substr (1);

        if (list == "lv2:extensionData" && line == "\t\tui:noUserResize ,")
            continue;
        if (list == "lv2:optionalFeature" && line == "\t\topts:interface ,")
            continue;

        out.push_back (line);
    }

    return out;
}

Lines amendManifest (const Lines& in)
{
    Lines out;
    bool inPreset = false;

    for (const auto& line : in)
    {
        if (startsWith (line, "<") && contains (line, ":preset"))
            inPreset = true;

        if (inPreset)
        {
            if (endsStatement (line))
                inPreset = false;
            continue;
        }

        // The blank line that followed a preset, at the end of the file.
        if (line.empty() && !out.empty() && out.back().empty())
            continue;

        out.push_back (line);
    }

    while (!out.empty() && out.back().empty())
        out.pop_back();

    return out;
}

void amendFile (const fs::path& file, const std::function<Lines (const Lines&)>& amend)
{
    std::ifstream in (file);

    if (!in)
        throw Failure {"cannot read " + file.string()};

    Lines lines;
    for (std::string line; std::getline (in, line);)
        lines.push_back (line);

    const auto amended = amend (lines);

    // Written beside and renamed over, so that a failed write leaves JUCE's file as it was.
    const auto temporary = fs::path (file).concat (".amended");
    {
        std::ofstream out (temporary);
        for (const auto& line : amended)
            out << line << '\n';

        if (!out.flush())
            throw Failure {"cannot write " + temporary.string()};
    }
    fs::rename (temporary, file);
}

} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: AmendLv2Turtle BUNDLE_DIR\n";
        return 2;
    }

    const fs::path bundle = argv[1];

    try
    {
        amendFile (bundle / "dsp.ttl", amendDsp);
        amendFile (bundle / "ui.ttl", amendUi);
        amendFile (bundle / "manifest.ttl", amendManifest);
    }
    catch (const Failure& failure)
    {
        std::cerr << "AmendLv2Turtle: " << failure.what << '\n';
        return 1;
    }
    catch (const fs::filesystem_error& error)
    {
        std::cerr << "AmendLv2Turtle: " << error.what() << '\n';
        return 1;
    }

    return 0;
}
