#include "RenderOptions.h"

#include "Parameters.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
namespace params = vantorel::parameters;
using UsageError = RenderOptions::UsageError;

[[noreturn]] void fail (const juce::String& message)
{
    throw UsageError (message.toStdString());
}

int bandIndexFor (const juce::String& name)
{
    for (int band = 0; band < params::stereo; ++band)
        if (name == params::ids[(size_t) band])
            return band;

    return -1;
}

/** The whole text must be a finite decimal number: "1.5", "-2", "+0.25". */
double parseNumber (const juce::String& option, const juce::String& text)
{
    const auto utf8 = text.toStdString();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod (utf8.c_str(), &end);

    if (utf8.empty() || end != utf8.c_str() + utf8.size() || errno == ERANGE || !std::isfinite (value) ||
        text.containsAnyOf ("xXnNiI")) // no hexadecimal, nan or inf spellings
        fail ("--" + option + " needs a number, not \"" + text + "\"");

    return value;
}

float parseDecibels (const juce::String& option, const juce::String& text)
{
    const double value = parseNumber (option, text);

    if (value < params::minDecibels || value > params::maxDecibels)
        fail ("--" + option + " " + text + " is out of range (" + juce::String (params::minDecibels, 1) + " to " +
              juce::String (params::maxDecibels, 1) + " dB)");

    return (float) value;
}

int parseBlockSize (const juce::String& text)
{
    const double value = parseNumber ("block", text);

    if (value != std::floor (value) || value < RenderOptions::minBlockSize || value > RenderOptions::maxBlockSize)
        fail ("--block " + text + " must be a whole number from " + juce::String (RenderOptions::minBlockSize) +
              " to " + juce::String (RenderOptions::maxBlockSize));

    return (int) value;
}

int parseStereo (const juce::String& text)
{
    const juce::StringArray words {"both", "mid", "side"};
    const int index = words.indexOf (text, true);

    if (index < 0)
        fail ("--stereo takes both, mid or side, not \"" + text + "\"");

    return index;
}

bool parseSwitch (const juce::String& option, const juce::String& text)
{
    if (text.equalsIgnoreCase ("on"))
        return true;
    if (text.equalsIgnoreCase ("off"))
        return false;

    fail ("--" + option + " takes on or off, not \"" + text + "\"");
}

juce::File fileFrom (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

RenderOptions::Setting parameterSetting (const char* id, float plainValue)
{
    RenderOptions::Setting setting;
    setting.kind = RenderOptions::Setting::Kind::parameter;
    setting.parameterId = id;
    setting.plainValue = plainValue;
    return setting;
}
} // namespace

RenderOptions RenderOptions::parse (const juce::StringArray& arguments)
{
    RenderOptions options;
    juce::StringArray positional;
    bool optionsEnded = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // After "--" every word is a file name, even one that starts with a dash.
        if (optionsEnded)
        {
            positional.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        if (argument == "--help" || argument == "-h")
        {
            options.helpRequested = true;
            return options;
        }

        if (!argument.startsWith ("-") || argument == "-")
        {
            positional.add (argument);
            continue;
        }

        if (!argument.startsWith ("--"))
            fail ("unknown option " + argument + " (see --help)");

        // --name value, or --name=value
        auto name = argument.substring (2);
        juce::String value;
        bool hasValue = false;

        if (name.containsChar ('='))
        {
            value = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
            hasValue = true;
        }

        if (name == "replace-non-finite")
        {
            if (hasValue)
                fail ("--replace-non-finite takes no value");
            options.replaceNonFinite = true;
            continue;
        }

        const bool known = bandIndexFor (name) >= 0 || name == "stereo" || name == "bypass" || name == "state" ||
                           name == "save-state" || name == "block";

        if (!known)
            fail ("unknown option --" + name + " (see --help)");

        if (!hasValue)
        {
            if (i + 1 >= arguments.size())
                fail ("--" + name + " needs a value");

            value = arguments[++i];
        }

        if (value.isEmpty())
            fail ("--" + name + " needs a value");

        if (const int band = bandIndexFor (name); band >= 0)
            options.settings.push_back (parameterSetting (params::ids[(size_t) band], parseDecibels (name, value)));
        else if (name == "stereo")
            options.settings.push_back (parameterSetting (params::ids[params::stereo], (float) parseStereo (value)));
        else if (name == "bypass")
            options.settings.push_back (
                parameterSetting (params::ids[params::bypass], parseSwitch (name, value) ? 1.0f : 0.0f));
        else if (name == "state")
        {
            Setting setting;
            setting.kind = Setting::Kind::stateFile;
            setting.stateFile = fileFrom (value);
            options.settings.push_back (setting);
        }
        else if (name == "save-state")
        {
            options.saveStateIsStandardOutput = value == "-";
            options.saveStateFile = options.saveStateIsStandardOutput ? juce::File() : fileFrom (value);
        }
        else if (name == "block")
            options.blockSize = parseBlockSize (value);
    }

    if (positional.size() < 2)
        fail (positional.isEmpty() ? "missing INPUT and OUTPUT (see --help)" : "missing OUTPUT (see --help)");
    if (positional.size() > 2)
        fail ("unexpected argument \"" + positional[2] + "\" (see --help)");

    options.input = fileFrom (positional[0]);
    options.outputIsStandardOutput = positional[1] == "-";
    if (!options.outputIsStandardOutput)
        options.output = fileFrom (positional[1]);
    return options;
}

juce::String RenderOptions::helpText()
{
    return R"(Usage: vantorel-render INPUT OUTPUT [options]

Runs an audio file through the Vantorel KS-250 processor offline, the way a host
would: at the file's sample rate, block by block, mono or stereo.

INPUT is read as WAV, AIFF or FLAC. OUTPUT is written in the format its extension
names (.wav, .aif/.aiff, .flac), or in the input's format when it has no
extension, with the input's sample format and bit depth (integer or floating
point, 8 to 32 bits) where that format holds them; FLAC holds no floating point,
so float input becomes 24-bit FLAC. A regular OUTPUT file appears only when the
whole file has been processed, keeping the permissions of the file it replaces;
an existing OUTPUT is left as it was when anything fails. A symlink is followed.
A device or FIFO is written directly, and "-" writes to standard output.

Options (applied in the order given, so options after --state override it):
  --weight DB    low shelf at 40 Hz        } each -3 to +3 dB, default 0
  --body DB      bell at 120 Hz            }
  --box DB       bell at 400 Hz            }
  --voice DB     bell at 1.2 kHz           }
  --bite DB      bell at 4 kHz             }
  --air DB       high shelf at 12 kHz      }
  --stereo MODE  both, mid or side (what the bands act on; default both)
  --bypass on|off
                 the ON switch's bypass (default off)
  --state FILE   restore a saved state block (as --save-state writes it)
  --save-state FILE
                 write the state block of the settings used (not over the
                 input or the output; "-" for standard output)
  --block N      block size handed to the processor, 1 to 8192 (default 512)
  --replace-non-finite
                 replace NaN and infinite input samples by silence, with a
                 warning (without it such a file is refused)
  --help         show this text
  --             end of options: what follows are file names

Values may also be written as --name=value.

Exit status: 0 on success, 1 when a file cannot be read, processed or written,
2 for a command line that cannot be run. Errors are one line on stderr.

Example:
  vantorel-render mix.wav mix-eq.wav --air 2 --weight 1.5 --stereo mid
)";
}
