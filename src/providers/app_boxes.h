#pragma once

#include "boxstore/box_store.h"

#include <memory>
#include <thread>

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

// Opens the app's boxes on a thread of its own, so that start-up can prepare its window in the
// meantime. take() waits for the opening and hands the boxes to the thread that made this.
class AppBoxesOpening
{
public:
    explicit AppBoxesOpening(const QString& documentsDirectory,
                             std::shared_ptr<box::FileAccess> files = {});
    ~AppBoxesOpening(); // waits for the opening when take() was not called

    AppBoxesOpening(const AppBoxesOpening&) = delete;
    AppBoxesOpening& operator=(const AppBoxesOpening&) = delete;

    // As AppBoxes::open: false on failure, with *error filled.
    bool take(AppBoxes& boxes, box::OpenError* error);

private:
    AppBoxes m_boxes;
    box::OpenError m_error;
    bool m_opened = false;
    std::thread m_thread;
};
