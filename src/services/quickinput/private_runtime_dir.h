#pragma once

#include <QString>

// Where this user's sockets may live: $XDG_RUNTIME_DIR, or without it a folder of our own in the
// temporary directory, created on first use. Only a directory that no other user can enter or
// swap will do: a real directory (not a symlink), owned by us, with no rights for group or
// others. Anything else gives an empty path and the reason in *problem.
QString privateRuntimeDirectory(QString* problem);
