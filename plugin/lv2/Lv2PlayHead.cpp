/*
 * Turns the host's time:Position atoms into a JUCE play head position. beginBlock sets frame and
 * speed from the atoms before the processor runs, getPosition answers from them during the block,
 * and endBlock moves the frame on afterwards. Blocks without an atom continue from that rolled
 * position.
 */
#include "Lv2PlayHead.h"

#include <lv2/atom/util.h>
#include <lv2/time/time.h>

namespace vantorel::lv2
{

Lv2PlayHead::Lv2PlayHead (const LV2_URID_Map* map) noexcept
{
    if (map == nullptr)
        return;

    // Looked up once here, so that reading a block only compares integers.
    const auto urid = [map] (const char* uri) { return map->map (map->handle, uri); };
    urids.atomObject = urid (LV2_ATOM__Object);
    urids.atomBlank = urid (LV2_ATOM__Blank);
    urids.atomFloat = urid (LV2_ATOM__Float);
    urids.atomDouble = urid (LV2_ATOM__Double);
    urids.atomInt = urid (LV2_ATOM__Int);
    urids.atomLong = urid (LV2_ATOM__Long);
    urids.timePosition = urid (LV2_TIME__Position);
    urids.timeFrame = urid (LV2_TIME__frame);
    urids.timeSpeed = urid (LV2_TIME__speed);
}

// Accepts the four number types, whichever the host sends. The size test keeps a short atom from
// being read past its end; anything else gives the fallback.
double Lv2PlayHead::numberFrom (const LV2_Atom* atom, double fallback) const noexcept
{
    if (atom == nullptr)
        return fallback;

    const auto* body = LV2_ATOM_BODY_CONST (atom);

    if (atom->type == urids.atomFloat && atom->size >= sizeof (float))
        return (double) *static_cast<const float*> (body);
    if (atom->type == urids.atomDouble && atom->size >= sizeof (double))
        return *static_cast<const double*> (body);
    if (atom->type == urids.atomInt && atom->size >= sizeof (int32_t))
        return (double) *static_cast<const int32_t*> (body);
    if (atom->type == urids.atomLong && atom->size >= sizeof (int64_t))
        return (double) *static_cast<const int64_t*> (body);

    return fallback;
}

void Lv2PlayHead::beginBlock (const LV2_Atom_Sequence* control, double sampleRate) noexcept
{
    // Keeps the divisor in getPosition above zero.
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;

    if (control == nullptr || urids.timePosition == 0)
        return;

    LV2_ATOM_SEQUENCE_FOREACH (control, event)
    {
        const auto& atom = event->body;

        if ((atom.type != urids.atomObject && atom.type != urids.atomBlank) ||
            atom.size < sizeof (LV2_Atom_Object_Body))
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&atom);

        if (object->body.otype != urids.timePosition)
            continue;

        const LV2_Atom* frameAtom = nullptr;
        const LV2_Atom* speedAtom = nullptr;
        lv2_atom_object_get (object, urids.timeFrame, &frameAtom, urids.timeSpeed, &speedAtom, 0);

        // A position holds at its event's sample: the block began that many samples earlier.
        speed = numberFrom (speedAtom, speed);
        const auto offset = (double) event->time.frames;

        if (frameAtom != nullptr)
        {
            // Uses the speed just read. Frame 48000 at speed 1, sent at sample 256, puts the
            // block's start at 47744. An atom with only a speed leaves the frame as it is.
            frame = numberFrom (frameAtom, frame) - offset * speed;
            known = true;
        }
    }
}

void Lv2PlayHead::endBlock (uint32_t numSamples) noexcept
{
    // At speed 0 the frame stands still; at speed 1, 512 samples add 512.
    frame += (double) numSamples * speed;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> Lv2PlayHead::getPosition() const
{
    // Until a frame has arrived there is no position to give, which differs from a position of 0.
    if (!known)
        return {};

    PositionInfo info;
    info.setTimeInSamples ((int64_t) frame);
    info.setTimeInSeconds (frame / rate);
    info.setIsPlaying (speed != 0.0);
    return info;
}

} // namespace vantorel::lv2
