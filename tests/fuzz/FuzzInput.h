#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vantorel::fuzz
{

/** Reads the fuzzer's bytes as a stream of small decisions; once they run out every
    read gives zero, so any input, however short, is a complete scenario. */
class FuzzInput
{
public:
    FuzzInput (const uint8_t* d, size_t n) noexcept
        : data (d)
        , size (n)
    {
    }

    bool exhausted() const noexcept { return position >= size; }

    uint8_t byte() noexcept { return position < size ? data[position++] : 0; }

    uint16_t word() noexcept { return (uint16_t) (byte() | (byte() << 8)); }

    uint32_t quad() noexcept { return (uint32_t) word() | ((uint32_t) word() << 16); }

    /** 0 .. 1 inclusive, at 16-bit resolution. */
    double unit() noexcept { return word() / 65535.0; }

    bool flag() noexcept { return (byte() & 1) != 0; }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

/** A small fast generator for sample values, seeded from the input. */
class Noise
{
public:
    explicit Noise (uint32_t seed) noexcept
        : state (seed | 1u)
    {
    }

    uint32_t next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }

    /** Uniform in -1 .. 1, full scale included. */
    float fullScale() noexcept { return (float) ((double) next() / 2147483647.5 - 1.0); }

    /** A subnormal float of either sign. */
    float subnormal() noexcept
    {
        const uint32_t bits = (next() & 0x807fffffu) | 1u; // exponent bits zero, mantissa non-zero
        float f;
        std::memcpy (&f, &bits, sizeof f);
        return f;
    }

private:
    uint32_t state;
};

} // namespace vantorel::fuzz

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
