/*
 * Initialises fontconfig ahead of its first use through FcInit.
 */
#include "platform/font_warmup.h"

#include <fontconfig/fontconfig.h>

void WarmUpFontConfiguration() {
    FcInit();
}
