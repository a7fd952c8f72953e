/*
 * Turns the command line into a RenderOptions and builds the help and version texts.
 * RenderOptions::parse runs a Parser over the words: each is a flag, an option with its value, or
 * a file name, and the names are given their roles only after the last word is read. The helpers
 * that parse values check both spelling and range and report through fail, which throws
 * UsageError. Parameter and state settings are kept in the order given, as later ones override
 * earlier ones. Options that shape a single render are also kept as text in renderArguments.
 */
#include "RenderOptions.h"

#include "BandTable.h"
#include "Parameters.h"
#include "PluginIdentity.h"
#include "StateReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace
{
namespace params = vantorel::parameters;
using WordLength = OutputFormat::WordLength;

// The option names are the parameter ids themselves, so the command line follows when an id
// changes.
const std::string stereoOption = params::ids[params::stereo];
const std::string bypassOption = params::ids[params::bypass];

// Being noreturn, it may end a function that returns a value, as in parseWord.
[[noreturn]] void fail (const std::string& message)
{
    throw UsageError (message);
}

// The match is exact, including case. -1 means the name is no band, and takesValue and applyValue
// then try the other options.
int bandIndexFor (const std::string& name)
{
    for (size_t band = 0; band < vantorel::bandTable.size(); ++band)
        if (name == vantorel::bandTable[band].id)
            return (int) band;

    return -1;
}

/** The whole text must be a finite decimal number: "1.5", "-2", "+0.25". */
double parseNumber (const std::string& option, const std::string& text)
{
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    const double value = std::strtod (text.c_str(), &end);

    // end has to reach the last character: "1.5dB" stops at the d and is refused. "1e999" is
    // refused through ERANGE. An exponent is allowed, so "1e1" is 10.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite (value) ||
        text.find_first_of ("xXnNiI") != std::string::npos) // no hexadecimal, nan or inf spellings
        fail ("--" + option + " needs a number, not \"" + text + "\"");

    return value;
}

// One decimal place, so a limit of 6 reads "6.0" in the range messages and in the help text.
std::string decibels (float value)
{
    std::ostringstream text;
    text.precision (1);
    text << std::fixed << value;
    return text.str();
}

float parseDecibels (const std::string& option, const std::string& text)
{
    const double value = parseNumber (option, text);

    // Compared as a double, before narrowing: a value a hair over the limit could round onto it as
    // a float and pass.
    if (value < params::minDecibels || value > params::maxDecibels)
        fail ("--" + option + " " + text + " is out of range (" + decibels (params::minDecibels) + " to " +
              decibels (params::maxDecibels) + " dB)");

    return (float) value;
}

int parseWholeNumber (const std::string& option, const std::string& text, int lowest, int highest)
{
    const double value = parseNumber (option, text);

    // The test is on the value and not on the spelling: "64.0" and "1e2" pass, "64.5" does not.
    // With the range checked first, the cast to int cannot overflow.
    if (value != std::floor (value) || value < lowest || value > highest)
        fail ("--" + option + " " + text + " must be a whole number from " + std::to_string (lowest) + " to " +
              std::to_string (highest));

    return (int) value;
}

// Returns the position of the text in words, ignoring case, and callers use that position as the
// value, so the order of words matters. choices only words the error message.
int parseWord (const std::string& option, const std::string& text, const std::vector<std::string>& words,
               const std::string& choices)
{
    for (size_t i = 0; i < words.size(); ++i)
        if (strcasecmp (text.c_str(), words[i].c_str()) == 0)
            return (int) i;

    fail ("--" + option + " takes " + choices + ", not \"" + text + "\"");
}

// The stereo parameter's choices as the options spell them: "both", "mid", "side".
std::vector<std::string> stereoWords()
{
    std::vector<std::string> words;
    // Keeps the order of the parameter's own list, so that the index parseWord finds is the
    // parameter's value.
    for (const juce::String choice : params::stereoChoices)
        words.push_back (choice.toLowerCase().toStdString());
    return words;
}

WordLength parseBits (const std::string& text)
{
    // Must stay in step with the words on the next line: "float" is word 3 and picks float32.
    // asInput has no spelling of its own.
    const WordLength lengths[] = {WordLength::int16, WordLength::int24, WordLength::int32, WordLength::float32};
    return lengths[parseWord ("bits", text, {"16", "24", "32", "float"}, "16, 24, 32 or float")];
}

bool isFlag (const std::string& name)
{
    // Long names only; readArgument deals with -h and -q itself. A flag added here also needs its
    // line in applyFlag, whose last branch takes any name it does not know for a render flag and
    // records it.
    return name == "replace-non-finite" || name == "no-dither" || name == "measure" || name == "quiet" ||
           name == "help" || name == "version";
}

bool takesValue (const std::string& name)
{
    // A name listed here without a branch in applyValue or applyFileOption would be accepted and
    // then have no effect, so add to both places.
    return bandIndexFor (name) >= 0 || name == stereoOption || name == bypassOption || name == "state" ||
           name == "save-state" || name == "block" || name == "bits" || name == "out-dir" || name == "jobs";
}

RenderOptions::Setting parameterSetting (const char* id, float plainValue)
{
    // kind is left at its default; only a --state setting changes it.
    RenderOptions::Setting setting;
    setting.parameterId = id;
    setting.plainValue = plainValue;
    return setting;
}

// Good for one run(), as the options and names pile up in its members. It keeps a reference to the
// arguments, which must outlive it.
class Parser
{
public:
    explicit Parser (const std::vector<std::string>& argumentsToRead)
        : arguments (argumentsToRead)
    {
    }

    RenderOptions run()
    {
        // i goes by reference because an option may use up the next word as its value. Reading
        // stops at the first request for help or version: "--help --nonsense" shows the help,
        // while "--nonsense --help" fails.
        for (size_t i = 0; i < arguments.size() && !options.helpRequested && !options.versionRequested; ++i)
            readArgument (i);

        // Skipped for help and version, which need no file names and would otherwise fail for want
        // of an INPUT.
        if (!options.helpRequested && !options.versionRequested)
            placePositional();
        return options;
    }

private:
    void readArgument (size_t& i)
    {
        // A lone "-" is a file name, standing for standard input or output. The -1 in "--box -1"
        // is not seen here, as readOption has already taken it as a value.
        const auto& argument = arguments[i];

        // After "--" every word is a file name, even one that starts with a dash.
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-')
            positional.push_back (argument);
        else if (argument == "--")
            optionsEnded = true;
        else if (argument == "-h")
            options.helpRequested = true;
        else if (argument == "-q")
            options.quiet = true;
        else if (argument.rfind ("--", 0) != 0)
            fail ("unknown option " + argument + " (see --help)");
        else
            readOption (argument.substr (2), i);
    }

    /** --name value, or --name=value */
    void readOption (std::string name, size_t& i)
    {
        std::string value;
        // Split at the first equals sign, so a value may contain more of them: "--state=a=b" gives
        // the name "state" and the value "a=b".
        const auto equals = name.find ('=');
        const bool hasValue = equals != std::string::npos;
        if (hasValue)
        {
            value = name.substr (equals + 1);
            name = name.substr (0, equals);
        }

        if (isFlag (name))
        {
            if (hasValue)
                fail ("--" + name + " takes no value");
            applyFlag (name);
            return;
        }

        // Comes before a value is looked for, so a misspelt option at the end of the line is
        // called unknown and not told that it needs a value.
        if (!takesValue (name))
            fail ("unknown option --" + name + " (see --help)");

        if (!hasValue)
        {
            if (i + 1 >= arguments.size())
                fail ("--" + name + " needs a value");
            // Takes the next word whatever it looks like, which is what lets "--air -1.5" work; it
            // also means "--out-dir --quiet" names a folder "--quiet". Raising i keeps the loop in
            // run() from reading the word again.
            value = arguments[++i];
        }

        // Catches both "--bits=" and an empty word after the option.
        if (value.empty())
            fail ("--" + name + " needs a value");

        // Applied before it is recorded, so renderArguments holds only values that passed their
        // checks. They are recorded as one word, "--air 2" becoming "--air=2", so a value with a
        // leading dash stays attached to its option. out-dir and jobs concern the batch as a whole
        // and are left out.
        applyValue (name, value);
        if (name != "out-dir" && name != "jobs")
            options.renderArguments.push_back ("--" + name + "=" + value);
    }

    void applyFlag (const std::string& name)
    {
        if (name == "help")
            options.helpRequested = true;
        else if (name == "version")
            options.versionRequested = true;
        else if (name == "quiet")
            options.quiet = true;
        else
        {
            // Each line changes its field only for its own flag and otherwise keeps it, so flags
            // add up in any order and repeating one does no harm. Help, version and quiet are
            // handled above and are not recorded.
            options.replaceNonFinite = options.replaceNonFinite || name == "replace-non-finite";
            options.dither = options.dither && name != "no-dither";
            options.measure = options.measure || name == "measure";
            options.renderArguments.push_back ("--" + name);
        }
    }

    void applyValue (const std::string& name, const std::string& value)
    {
        // Settings are appended, never replaced: "--air 1 --state s --air 2" leaves three entries
        // in that order. For the word options the index found is the value, so "off" gives 0 and
        // "on" gives 1.
        auto& settings = options.settings;

        if (const int band = bandIndexFor (name); band >= 0)
            settings.push_back (parameterSetting (vantorel::bandTable[(size_t) band].id, parseDecibels (name, value)));
        else if (name == stereoOption)
            settings.push_back (parameterSetting (params::ids[params::stereo],
                                                  (float) parseWord (name, value, stereoWords(), "both, mid or side")));
        else if (name == bypassOption)
            settings.push_back (parameterSetting (params::ids[params::bypass],
                                                  (float) parseWord (name, value, {"off", "on"}, "on or off")));
        else if (name == "state")
        {
            // Only the path is noted; the state file is not opened during parsing.
            RenderOptions::Setting setting;
            setting.kind = RenderOptions::Setting::Kind::stateFile;
            setting.stateFile = value;
            settings.push_back (setting);
        }
        else
            applyFileOption (name, value);
    }

    void applyFileOption (const std::string& name, const std::string& value)
    {
        // These are single fields, so the last one given wins: "--bits 16 --bits 24" leaves 24
        // bits.
        if (name == "save-state")
            options.saveStateFile = value;
        else if (name == "block")
            options.blockSize =
                parseWholeNumber (name, value, RenderOptions::minBlockSize, RenderOptions::maxBlockSize);
        else if (name == "bits")
            options.bits = parseBits (value);
        else if (name == "out-dir")
            options.outDir = value;
        else if (name == "jobs")
            options.jobs = parseWholeNumber (name, value, 1, RenderOptions::maxJobs);
    }

    void placePositional()
    {
        // Decided only now because --out-dir may follow the names, as in "a.wav b.wav --out-dir
        // eq".
        if (options.isBatch())
        {
            if (positional.empty())
                fail ("missing INPUT (see --help)");
            for (const auto& input : positional)
                if (input == "-")
                    fail ("standard input (\"-\") cannot be one of a batch's inputs");
            // All the renders of a batch would have to share the one state file.
            if (options.wantsState())
                fail ("--save-state takes the settings of one render; give it without --out-dir");
            options.inputs = positional;
            return;
        }

        // 0 means --jobs was not given, as the option itself accepts nothing below 1.
        if (options.jobs != 0)
            fail ("--jobs sets the renders of a batch at a time; give it with --out-dir");
        if (positional.size() < 2)
            fail (positional.empty() ? "missing INPUT and OUTPUT (see --help)" : "missing OUTPUT (see --help)");
        // Often a wildcard that matched several files, hence the hint at --out-dir; the first name
        // too many is the one reported.
        if (positional.size() > 2)
            fail ("unexpected argument \"" + positional[2] + "\" (see --help, or --out-dir for many files)");

        options.inputs = {positional[0]};
        options.output = positional[1];
    }

    const std::vector<std::string>& arguments;
    RenderOptions options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
};
} // namespace

RenderOptions RenderOptions::parse (const std::vector<std::string>& arguments)
{
    return Parser (arguments).run();
}

std::string RenderOptions::versionText()
{
    // The first literal is made a std::string so that + joins text; two plain character pointers
    // cannot be added.
    return std::string ("vantorel-render ") + vantorel::identity::versionString + "\n";
}

namespace
{
std::string shapeOf (const vantorel::BandSpec& band)
{
    const auto hertz = band.frequency;
    std::ostringstream where;
    // Default stream formatting drops trailing zeros: 40 gives "40 Hz", 1000 gives "1 kHz" and
    // 2500 gives "2.5 kHz".
    if (hertz < 1000.0)
        where << hertz << " Hz";
    else
        where << hertz / 1000.0 << " kHz";

    // There is no default case, so a compiler that checks switches over enums can point out a band
    // type added later. Until it gets a case, such a type would be described as a bell.
    switch (band.type)
    {
        case vantorel::BandType::lowShelf:
            return "low shelf at " + where.str();
        case vantorel::BandType::highShelf:
            return "high shelf at " + where.str();
        case vantorel::BandType::bell:
            break;
    }
    return "bell at " + where.str();
}

/** "  --weight DB    low shelf at 40 Hz", one line per band, the range beside the first. */
std::string bandLines()
{
    std::string lines;
    for (size_t band = 0; band < vantorel::bandTable.size(); ++band)
    {
        auto line = "  --" + std::string (vantorel::bandTable[band].id) + " DB";
        // resize pads short text with blanks but also cuts long text. The dashes and " DB" take 7
        // of the 17 columns, so an id of up to 9 characters keeps a blank after it and one of more
        // than 10 would lose its end. The shape likewise has the 26 columns up to 43.
        line.resize (17, ' ');
        line += shapeOf (vantorel::bandTable[band]);
        line.resize (43, ' ');
        line += band == 0 ? "} each " + decibels (params::minDecibels) + " to +" + decibels (params::maxDecibels) +
                                " dB, default 0"
                          : "}";
        lines += line + "\n";
    }
    return lines;
}
} // namespace

namespace
{
// The usage and option texts are raw strings, printed with their line breaks as they stand here. A
// closing bracket directly followed by a double quote would end one early.
const char* const usageText = R"(Usage: vantorel-render INPUT OUTPUT [options]
       vantorel-render --out-dir DIR [options] INPUT...
)";

// Ends with the heading of the option list, so helpText has to put the band lines straight after
// it.
const char* const filesText = R"(INPUT is read through libsndfile: WAV, RF64, W64, AIFF/AIFF-C, FLAC, CAF, Ogg
Vorbis, Opus and the other formats it knows, in any encoding it decodes. "-"
reads standard input (taken whole into an unnamed file in $TMPDIR, else /tmp,
before the render starts). A file whose
header does not match what it holds (cut short in any container, damaged,
sizes that lie) is refused with the reason; so are folders, devices and FIFOs
given by name. A WAV whose data chunk comes before its fmt chunk is read.

OUTPUT is written in the format its extension names (.wav, .rf64, .w64, .aif,
.aiff, .aifc, .flac, .caf, .ogg, .oga, .opus), or in the input's format when it
has none, with the input's sample format and word length where that format
holds them (integers of 8 to 32 bits, 32 or 64-bit float); otherwise the
nearest that keeps the most: FLAC holds integers of at most 24 bits, so float
and 32-bit input becomes 24-bit FLAC, with a warning that says so. A .wav
becomes RF64 only past 4 GB; an .aifc is AIFF-C (8-bit input goes into 16
bits, losing nothing). Samples beyond full scale are clipped on the way into
integers, with a warning that counts them.

Metadata: the length never changes, so sample positions stay true. A WAV's
chunks (cue points, LIST/adtl labels, notes and regions, smpl, iXML, axml,
LIST/INFO and any other) go into a WAV or RF64 output as they were, and an
AIFF's (MARK, INST, COMT, NAME, AUTH, ANNO, (c), APPL, ID3 and any other) into
an AIFF or AIFF-C output (libsndfile pads each to a multiple of four bytes).
libsndfile's text fields (title, artist, album, date, track number, comment,
copyright, software, licence, genre) and a WAV's broadcast extension (BWF) go
into any output whose format holds them. A FLAC's comments (all of them: a
second artist, ISRC, custom tags), pictures, cue sheet and application blocks
go into a FLAC output as they were, and an Ogg Vorbis or Opus file's comments
(all of them) into an Ogg Vorbis or Opus output; FLAC and Ogg take each
other's comments as they are, and a WAV's LIST/INFO fields beyond the text
fields as the comments that have their place (ISRC, IENG, ILIC, IKEY, ISBJ,
IMED and ILNG as ISRC, ENGINEER, LICENSE, KEYWORDS, SUBJECT, MEDIA and
LANGUAGE). REPLAYGAIN_* tags (and an Ogg file's R128_TRACK_GAIN and
R128_ALBUM_GAIN) are dropped, and a BWF's loudness values marked as not
measured, with a warning, as the render changes the gain. A warning names what
the output's format cannot hold. Not carried: a seek table (the output makes
its own, or none), chunks into another container than their own, FLAC or Ogg
comments beyond the text fields into any other format, and anything into W64
(libsndfile writes neither text nor chunks there).

A regular OUTPUT file appears only when the whole file has been processed and
checked, keeping the permissions of the file it replaces; until then the
render goes into an unnamed file in the same folder (or, where the file system
has none, a hidden ".vantorel-render-XXXXXX" that an interrupted render
removes), so an existing OUTPUT is left as it was when anything fails. A
symlink is followed. A device, a FIFO or "-" (standard output) gets the
finished file written into it once the render is done (it waits in an unnamed
file in $TMPDIR, else /tmp, meanwhile). OUTPUT is never the input file,
however it is named (path, symlink or hard link).

Options (applied in the order given, so options after --state override it):
)";

// The block range and the limits of the other options are typed out here, while the parser takes
// its limits from constants in RenderOptions; a change to one needs the same change in the other.
// The descriptions start at column 17, as bandLines sets them.
const char* const otherOptionsText = R"(  --save-state FILE
                 write the state block of the settings used (not over the
                 input or the output; "-" for standard output; one render only)
  --bits 16|24|32|float
                 the output's word length (default: as the input, see above)
  --no-dither    round to 16 bits or fewer without dither; by default such
                 output gets TPDF dither of +-1 LSB, a fresh sequence per
                 channel, on every sample that the word length does not hold
                 exactly (so a 16-bit file at the defaults stays bit-exact)
  --block N      block size handed to the processor, 1 to 8192 (default 512)
  --replace-non-finite
                 replace NaN and infinite input samples by silence, with a
                 warning (without it such a file is refused)
  --out-dir DIR  render every INPUT into DIR under its own file name (and
                 format); two inputs of one name are refused before anything
                 is written, and a failed file does not stop the others
  --jobs N       renders at a time with --out-dir (default: one per core)
  --measure      print the integrated loudness and loudness range (EBU R128),
                 the sample peak and the true peak of the input and of the
                 output, a line each on stderr (a batch adds a table of all
                 its files at the end)
  -q, --quiet    no progress, only warnings and errors
  -h, --help     show this text
  --version      show the version
  --             end of options: what follows are file names

Values may also be written as --name=value. Files of ten seconds or more report
their progress on stderr in steps of 10%; a batch reports the files done.

Exit status: 0 on success, 1 when a file cannot be read, processed or written
(in a batch: when any of them could not, after all were tried, with a summary
of those that failed), 2 for a command line that cannot be run. Errors are one
line each on stderr. A batch ended by SIGINT, SIGTERM or SIGHUP (to it or to
one of its renders) ends its renders too, leaves no output of theirs behind
and exits 128 plus the signal's number; its renders also end when it is
killed. A signal ignored when the batch started stays ignored. A batch runs no
more renders at a time than the open-file limit allows.

Examples:
  vantorel-render mix.wav mix-eq.wav --air 2 --weight 1.5 --stereo mid
  vantorel-render --bits 16 master.wav cd.wav
  vantorel-render --out-dir eq --air 1 album/*.flac
  sox in.wav -t wav - | vantorel-render - out.flac --box -1
)";
} // namespace

std::string RenderOptions::helpText()
{
    // The product name and the state limit come from the constants the program itself uses, so the
    // text follows them.
    const std::string product = vantorel::identity::productName;
    const std::string stateLimit = std::to_string (vantorel::maxStateBytes);

    // The pieces must stay in this order: usage, introduction, files, bands, stereo, bypass and
    // state, then the rest. The lines written out here are indented by hand to the same column as
    // the band lines, and the stereo and bypass names come from the parameter ids, so a longer id
    // would shift its line.
    return std::string (usageText) + "\nRuns audio files through the " + product +
           " equaliser offline, the way a\nhost would: at the file's sample rate, block by block, mono or stereo.\n\n" +
           filesText + bandLines() + "  --" + stereoOption +
           " MODE  both, mid or side (what the bands act on; default both)\n  --" + bypassOption +
           " on|off\n                 the ON switch's bypass (default off)\n"
           "  --state FILE   restore a saved state block (as --save-state writes it); a\n"
           "                 regular file of at most " +
           stateLimit +
           " bytes, restored as the plug-in\n"
           "                 restores it; a warning names each value not taken as\n"
           "                 written\n" +
           otherOptionsText;
}
