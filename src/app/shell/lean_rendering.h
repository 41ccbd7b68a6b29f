#pragma once

// Scene graph settings that keep what the window holds for drawing small: text drawn as the
// font rasterises it at its size (a distance-field cache of CJK glyphs is large and slow to
// fill), and a texture atlas sized for the few small images the interface shows. Must run
// before the first window exists; a QSG_ATLAS_* variable the user set still wins.
void useLeanRendering();
