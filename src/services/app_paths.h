#pragma once

#include <QString>

// The user's documents folder, where the box files live (empty when the platform has none).
QString appDocumentsDirectory();
