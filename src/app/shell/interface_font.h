#pragma once

// Makes one CJK family the application's font, so that Chinese, Latin letters and digits share
// their shapes and weights; left to fontconfig, Latin comes from another, heavier family.
// Also adds the icon font, which must happen before the first window exists: a font added
// later makes every window lay all its text out again on its render thread, which then loads
// a second copy of each font face.
void useInterfaceFont();
