/*
 * Hands each fuzz input to the rate-text target without the full start.
 */
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kelu::fuzz::rateText(data, size, false);
    return 0;
}
