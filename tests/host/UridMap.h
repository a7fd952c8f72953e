#pragma once

// The URID map and unmap features a host hands a plug-in: each new URI gets the next number,
// from 1, for the life of the map.

#include <lv2/urid/urid.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vantorel::test
{
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) (i + 1);
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    const char* unmap (LV2_URID urid) const
    {
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature {this, [] (LV2_URID_Map_Handle h, const char* uri)
                             { return static_cast<UridMap*> (h)->map (uri); }};
    LV2_URID_Unmap unmapFeature {this, [] (LV2_URID_Unmap_Handle h, LV2_URID urid)
                                 { return static_cast<const UridMap*> (h)->unmap (urid); }};

private:
    std::vector<std::string> uris;
};
} // namespace vantorel::test
