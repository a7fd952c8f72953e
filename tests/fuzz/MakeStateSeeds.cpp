// Writes the state fuzzer's seed corpus: blocks saved by the real processor, and damaged
// or foreign ones of the kinds a host may hand back. Run by hand after a change to the
// state format: make_state_seeds <folder>.

#include "Parameters.h"
#include "VantorelProcessor.h"

#include <cstdio>

namespace
{
namespace params = vantorel::parameters;

// Values go to the parameters in the order of params::ids, in plain units such as dB; a short list
// leaves the rest at their defaults, so an empty one saves an untouched processor. The list must
// not be longer than params::ids.
juce::MemoryBlock saved (std::initializer_list<float> plainValues)
{
    VantorelProcessor processor;
    int i = 0;
    for (float plain : plainValues)
    {
        auto* p = processor.parameters.getParameter (params::ids[(size_t) i++]);
        // The host's path takes 0 to 1, so the plain value is first mapped through the parameter's
        // own range.
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// JUCE adds the header and the closing zero. The text must be well-formed, since parseXML gives
// null for anything else and the result is dereferenced.
juce::MemoryBlock fromXml (const char* text)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (juce::String (text)), block);
    return block;
}

/** A block of text that JUCE's own XML reader must not see (it would crash on it). */
juce::MemoryBlock fromText (const juce::String& text)
{
    // Builds by hand the layout copyXmlToBinary writes: four magic bytes, a little-endian byte
    // count, the UTF-8 text and a zero that the count leaves out.
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock bytes (std::initializer_list<uint8_t> values)
{
    juce::MemoryBlock block;
    for (auto b : values)
        block.append (&b, 1);
    return block;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: make_state_seeds <folder>\n");
        return 2;
    }
    // Must outlive every processor that saved() creates.
    const juce::ScopedJuceInitialiser_GUI juce;
    // An absolute argument is taken as it is; a relative one starts at the working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    auto write = [&] (const char* name, const juce::MemoryBlock& block)
    { folder.getChildFile (name).replaceWithData (block.getData(), block.getSize()); };

    const auto preset = saved ({1.37f, -0.5f, 2.25f, -3.0f, 3.0f, -1.125f, 2.0f, 1.0f});
    write ("defaults", saved ({}));
    write ("preset", preset);
    write ("extremes", saved ({-3.0f, 3.0f, -3.0f, 3.0f, -3.0f, 3.0f, 1.0f, 0.0f}));
    write ("only_weight", fromXml (R"(<STATE><PARAM id="weight" value="-1.5"/></STATE>)"));
    write ("out_of_range", fromXml (R"(<STATE><PARAM id="weight" value="9"/><PARAM id="air" value="-1e30"/>)"
                                    R"(<PARAM id="stereo" value="7"/><PARAM id="bypass" value="-1"/></STATE>)"));
    // Besides text that is no finite number, a stereo value between two modes and a PARAM with no
    // value at all.
    write ("not_numbers", fromXml (R"(<STATE><PARAM id="body" value="nan"/><PARAM id="box" value="inf"/>)"
                                   R"(<PARAM id="voice" value="abc"/><PARAM id="stereo" value="1.5"/>)"
                                   R"(<PARAM id="bite"/></STATE>)"));
    write ("unknown_and_twice", fromXml (R"(<STATE><PARAM id="gain" value="1"/><PARAM id="weight" value="1"/>)"
                                         R"(<PARAM id="weight" value="-1"/><OTHER id="air" value="2"/></STATE>)"));
    write ("foreign_root", fromXml (R"(<PLUGIN><PARAM id="weight" value="2"/></PLUGIN>)"));

    // The header still gives the full text length, so it promises more than the half that is left.
    juce::MemoryBlock truncated (preset.getData(), preset.getSize() / 2);
    write ("truncated", truncated);
    write ("header_only", juce::MemoryBlock (preset.getData(), 8));
    write ("empty", {});

    // Keeps the preset's text and overwrites only the first eight bytes, low byte first:
    // 0x21324356 becomes 56 43 32 21, the "VC2!" of fromText.
    auto withHeader = [&] (uint32_t magic, uint32_t count)
    {
        juce::MemoryBlock block (preset);
        for (int i = 0; i < 4; ++i)
        {
            static_cast<uint8_t*> (block.getData())[i] = (uint8_t) (magic >> (8 * i));
            static_cast<uint8_t*> (block.getData())[4 + i] = (uint8_t) (count >> (8 * i));
        }
        return block;
    };
    // The count is right here (size less eight header bytes and the closing zero), so only the
    // magic is wrong.
    write ("bad_magic", withHeader (0x21324357, (uint32_t) preset.getSize() - 9));
    write ("count_zero", withHeader (0x21324356, 0));
    // Negative when read as a signed int.
    write ("count_top_bit", withHeader (0x21324356, 0x80000010u));
    write ("count_too_long", withHeader (0x21324356, 0x7fffffffu));
    write ("text_garbage", bytes ({0x56, 0x43, 0x32, 0x21, 6, 0, 0, 0, '<', 'S', 'T', 0xff, '>', 0}));
    // As deep as a block of the largest size that is read can nest.
    write ("nested_deep", fromText ("<STATE><PARAM id=\"weight\" value=\"-1.5\"/>" +
                                    juce::String::repeatedString ("<a>", 5000) + "</STATE>"));
    // A later version's block: more nested inside the root, with escapes in its names.
    write ("later_version",
           fromXml (R"(<STATE><FACE size="2"/><PRESET name="Rock &amp; Roll &#x263A;">)"
                    R"(<PARAM id="weight" value="-1"/></PRESET><PARAM id="air" value="1.5"/></STATE>)"));
    // 31 elements inside the root make 32 levels. Each quoted '</a>' is plain attribute text; a
    // depth count that ignored quotes would take it for a closing tag and cancel the level.
    write ("nested_to_the_limit", fromText ("<STATE><PARAM id=\"weight\" value=\"-1.5\"/>" +
                                            juce::String::repeatedString ("<a v='</a>'>", 31) +
                                            juce::String::repeatedString ("</a>", 31) + "</STATE>"));
    return 0;
}
