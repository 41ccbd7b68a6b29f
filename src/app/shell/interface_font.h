#pragma once

// Makes one CJK family the application's font, so that Chinese, Latin letters and digits share
// their shapes and weights; left to fontconfig, Latin comes from another, heavier family.
void useInterfaceFont();
