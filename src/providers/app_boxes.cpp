#include "app_boxes.h"

#include "models/plan_event.g.h"

#include <QThread>

bool AppBoxes::open(const QString& documentsDirectory, box::OpenError* error,
                    std::shared_ptr<box::FileAccess> files)
{
    store = std::make_unique<box::BoxStore>(documentsDirectory, std::move(files));
    auto adapter = std::make_shared<PlanEventAdapter>();
    store->registerAdapter(adapter);
    planEvents = store->openBox(QString::fromLatin1(kPlanEvents), error, adapter.get());
    if (!planEvents)
        return false;
    settings = store->openBox(QString::fromLatin1(kSettings), error);
    return settings != nullptr;
}

AppBoxesOpening::AppBoxesOpening(const QString& documentsDirectory,
                                 std::shared_ptr<box::FileAccess> files)
{
    QThread* owner = QThread::currentThread();
    m_thread = std::thread([this, documentsDirectory, files = std::move(files), owner] {
        m_opened = m_boxes.open(documentsDirectory, &m_error, files);
        // A box delivers its write completions on its thread; this one ends here. Even a box
        // left by a failed opening goes, so that it is closed where it is deleted.
        for (box::Box* opened : {m_boxes.planEvents, m_boxes.settings})
            if (opened)
                opened->moveToThread(owner);
    });
}

AppBoxesOpening::~AppBoxesOpening()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool AppBoxesOpening::take(AppBoxes& boxes, box::OpenError* error)
{
    m_thread.join();
    boxes = std::move(m_boxes);
    if (!m_opened && error)
        *error = m_error;
    return m_opened;
}
