#pragma once

#include "boxstore/box_snapshot.h"
#include "boxstore/type_adapter.h"

// The adapters the app registers, for reading its boxes without opening them.
const box::AdapterRegistry& appAdapters();

// Reads a box read-only; reports a damaged tail on `err` and returns the frames before it.
// Returns false (after reporting) when the box cannot be read at all.
bool readAppBox(const QString& directory, const char* name, class QTextStream& err,
                box::FrameScan& scan);
