#pragma once

#include "boxstore/box_store.h"

#include <memory>

// The two boxes of the app, opened in start-up order: the plan event layout registered, then
// "plan_events" (plan events only) and "app_settings" (any value), each read whole.
struct AppBoxes
{
    static constexpr const char* kPlanEvents = "plan_events";
    static constexpr const char* kSettings = "app_settings";

    std::unique_ptr<box::BoxStore> store;
    box::Box* planEvents = nullptr;
    box::Box* settings = nullptr;

    // Creates the directory when missing. On failure returns false and fills *error. `files` is
    // the store's file-access seam (the real file system when null).
    bool open(const QString& documentsDirectory, box::OpenError* error,
              std::shared_ptr<box::FileAccess> files = {});
};
