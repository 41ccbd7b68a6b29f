// Frame time while a card is carried over the board's first cell holding 5 or 500 events: each
// pass moves the pointer a few pixels along a path through that cell's cards (so the insertion
// line and the drop targets change) and waits for the frame it causes. The floor, taken in the
// same pass, is a frame of the same board with nothing changed. `ratio` is drag frame over
// floor frame; `floor_ms` is the floor per frame; `scene_ms` is the part of a drag frame spent
// on input, bindings, polish and sync, which is the board's own share of it.
// It opens a window, so it needs a display, e.g. `xvfb-run -a bench_drag_frames`; the offscreen
// platform's software renderer reports no finished frames.

#include "models/local_zone.h"
#include "providers/plan_provider.h"
#include "support/scratch_app.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

Q_IMPORT_QML_PLUGIN(OrvellePlugin)

namespace {

using Clock = std::chrono::steady_clock;

const QDateTime kNow(QDate(2026, 12, 16), QTime(9, 0));
constexpr int kFrameTimeoutMs = 5000;
constexpr int kStepPixels = 6;
constexpr int kEdgeClearance = 48;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A frame's wall time, and the part of it spent on the state of the scene rather than drawing
// it or waiting for the window system: delivering the input and running bindings, then polish
// and synchronisation into the scene graph.
struct FrameTimes
{
    double shown = 0;
    double sceneWork = 0;
};

QQuickItem* findItem(QQuickItem* root, const QString& objectName)
{
    if (root->objectName() == objectName)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

// The app's providers over temporary boxes holding `count` important and urgent tasks of today,
// and the board in a window of the app's size.
class Board
{
public:
    explicit Board(int count)
        : m_app([] { return kNow; })
    {
        if (!m_app.isOpen())
            qFatal("cannot open the boxes: %s", qPrintable(m_app.error()));
        for (int i = 0; i < count; ++i) {
            PlanEvent::Init init;
            init.title = QStringLiteral("计划事件 %1").arg(i);
            init.startTime = kNow.addSecs(60 * i);
            init.endTime = init.startTime->addSecs(1800);
            if (i % 3 == 0)
                init.location = QStringLiteral("会议室 %1").arg(i % 7);
            init.isImportant = true;
            init.isUrgent = true;
            init.sortOrder = i;
            m_app.scope().planEvents().addEvent(PlanEvent(init));
        }
        m_app.boxes().planEvents->flush();
        QCoreApplication::processEvents();

        m_engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&m_engine);
        component.setData("import QtQuick\nimport Orvelle\n"
                          "Window { width: 1200; height: 820; visible: true\n"
                          "    QuadrantScreen { objectName: \"board\"; anchors.fill: parent } }",
                          QUrl(QStringLiteral("file:///bench/drag_frames.qml")));
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!m_window)
            qFatal("cannot show the board: %s", qPrintable(component.errorString()));
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            qFatal("the board window was never exposed");
        QObject::connect(
            m_window.get(), &QQuickWindow::afterAnimating, m_window.get(),
            [this] { m_animated = Clock::now(); }, Qt::DirectConnection);
        QObject::connect(
            m_window.get(), &QQuickWindow::afterSynchronizing, m_window.get(),
            [this] { m_synchronized = Clock::now(); }, Qt::DirectConnection);
        QObject::connect(
            m_window.get(), &QQuickWindow::frameSwapped, m_window.get(),
            [this] { m_framed = true; }, Qt::DirectConnection);
        m_board = findItem(m_window->contentItem(), QStringLiteral("board"));
        frameAfter([this] { m_window->update(); });
    }

    QQuickWindow* window() const { return m_window.get(); }

    // The scene rectangle of the item reached by object names, each found inside the last.
    QRectF sceneRect(const QStringList& names) const
    {
        QQuickItem* item = m_board;
        for (const QString& name : names) {
            if (!(item = findItem(item, name)))
                qFatal("no item %s on the board", qPrintable(names.join(u'/')));
        }
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    bool dragging() const { return !m_board->property("draggedEventId").toString().isEmpty(); }

    // Runs `action` and waits for the frame shown after it, which may already come while the
    // action runs. Times both from the start of the action.
    template<typename Action> FrameTimes frameAfter(Action action)
    {
        m_framed = false;
        const auto start = Clock::now();
        action();
        const auto acted = Clock::now();
        QDeadlineTimer deadline(kFrameTimeoutMs);
        while (!m_framed && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!m_framed)
            qFatal("no frame within %d ms", kFrameTimeoutMs);
        const double preparing = m_synchronized > m_animated && m_animated > start
                                     ? secondsBetween(m_animated, m_synchronized)
                                     : 0;
        return {secondsBetween(start, Clock::now()), secondsBetween(start, acted) + preparing};
    }

private:
    ScratchApp m_app; // outlives the engine, whose singletons are its providers
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_board = nullptr;
    std::atomic_bool m_framed = false;
    Clock::time_point m_animated;
    Clock::time_point m_synchronized;
};

// Down the middle of the first cell's list and back up, then across into the second cell and
// back. No two points in a row are the same, since a move that changes nothing draws no frame,
// and none is near enough to the list's edges to make it scroll.
QList<QPoint> dragPath(const QRectF& list, const QRectF& otherCell)
{
    const int x = int(list.center().x());
    const int top = int(list.top()) + kEdgeClearance;
    QList<QPoint> path;
    for (int y = top; y < list.bottom() - kEdgeClearance; y += kStepPixels)
        path.append(QPoint(x, y));
    for (qsizetype i = path.size() - 2; i > 0; --i)
        path.append(path[i]);
    for (int across = x; across < otherCell.center().x(); across += kStepPixels)
        path.append(QPoint(across, top));
    for (int back = int(otherCell.center().x()); back > x; back -= kStepPixels)
        path.append(QPoint(back, top));
    return path;
}

void dragOverCell(benchmark::State& state)
{
    Board board(int(state.range(0)));
    QQuickWindow* window = board.window();
    const QRectF list = board.sceneRect({QStringLiteral("cell_0"), QStringLiteral("cellList")});
    const QList<QPoint> path = dragPath(list, board.sceneRect({QStringLiteral("cell_1")}));

    const QPoint grip(int(list.center().x()), int(list.top()) + kEdgeClearance + 10);
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    QTest::qWait(650);
    if (!board.dragging()) {
        state.SkipWithError("the long press did not pick the card up");
        return;
    }

    double floor = 0;
    double subject = 0;
    double sceneWork = 0;
    qsizetype step = 0;
    for (auto _ : state) {
        floor += board.frameAfter([window] { window->update(); }).shown;
        const FrameTimes drag =
            board.frameAfter([&] { QTest::mouseMove(window, path[step++ % path.size()]); });
        subject += drag.shown;
        sceneWork += drag.sceneWork;
        state.SetIterationTime(drag.shown);
    }
    QTest::mouseRelease(window, Qt::LeftButton, {}, path[(step - 1) % path.size()]);
    const double passes = double(state.iterations());
    state.counters["floor_ms"] = floor * 1000 / passes;
    state.counters["scene_ms"] = sceneWork * 1000 / passes;
    state.counters["ratio"] = subject / floor;
}
BENCHMARK(dragOverCell)
    ->Arg(5)
    ->Arg(500)
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    localzone::pinSystemZone();
    // One render loop on this thread, so a frame is done when frameSwapped arrives here.
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP"))
        qputenv("QSG_RENDER_LOOP", "basic");
    benchmark::Initialize(&argc, argv);
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
