/* FreeType's options for the web page: its own, less what a static CFF font
   in a browser never uses. Named by FT_CONFIG_OPTIONS_H. */
#include <freetype/config/ftoption.h>

#undef FT_CONFIG_OPTION_ENVIRONMENT_PROPERTIES
#undef FT_CONFIG_OPTION_ADOBE_GLYPH_LIST
#undef FT_CONFIG_OPTION_MAC_FONTS
#undef FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK
#undef FT_CONFIG_OPTION_SVG
#undef TT_CONFIG_OPTION_EMBEDDED_BITMAPS
#undef TT_CONFIG_OPTION_COLOR_LAYERS
#undef TT_CONFIG_OPTION_GX_VAR_SUPPORT
#undef TT_CONFIG_OPTION_BDF
/* Compressed fonts (WOFF's zlib, PCF's gzip and LZW) and fonts fed glyph by
   glyph: the game's font is a plain OpenType file in memory. */
#undef FT_CONFIG_OPTION_USE_ZLIB
#undef FT_CONFIG_OPTION_USE_LZW
#undef FT_CONFIG_OPTION_INCREMENTAL
/* Glyphs for LCD stripes: the game draws them grey. */
#undef FT_CONFIG_OPTION_SUBPIXEL_RENDERING
