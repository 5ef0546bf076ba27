#include "font_warmup.h"

#include <fontconfig/fontconfig.h>

void WarmUpFontConfiguration() {
    if (!FcInit())
        return;
    // Listing the fonts once loads fontconfig's caches, which the first text layout needs.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* properties = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr);
    if (pattern && properties)
        FcFontSetDestroy(FcFontList(nullptr, pattern, properties));
    if (properties)
        FcObjectSetDestroy(properties);
    if (pattern)
        FcPatternDestroy(pattern);
}
