/*
 * Compiles the listed QML views one at a time, asynchronously, starting after the window's next
 * frame, and caches each component by its resolved URL. preloadNext starts the first source not
 * yet cached and returns. finished then queues preloadNext again, and the chain ends when every
 * source is cached. component() returns the cached component or compiles the view at once, and
 * ready is true when every source has a component that is no longer loading.
 */
#include "tab_view_preloader.h"

#include "after_first_frame.h"
#include "startup_trace.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <algorithm>

TabViewPreloader::TabViewPreloader(QObject* parent)
    : QObject(parent)
{}

void TabViewPreloader::setSources(const QList<QUrl>& sources)
{
    if (sources == m_sources)
        return;
    m_sources = sources;
    emit sourcesChanged();
    emit readyChanged();
    // Does nothing until the first frame has set m_preloading, so sources given earlier simply
    // wait.
    preloadNext();
}

void TabViewPreloader::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    m_window = window;
    emit windowChanged();
    // Each new window schedules a callback, but the exchange lets only the first one to run start
    // the chain.
    if (window && !m_preloading)
        afterNextFrame(window, this, [this] {
            if (std::exchange(m_preloading, true))
                return;
            preloadNext();
        });
}

bool TabViewPreloader::ready() const
{
    return std::all_of(m_sources.cbegin(), m_sources.cend(), [this](const QUrl& source) {
        const auto found = m_components.find(resolved(source));
        return found != m_components.end() && !found->second->isLoading();
    });
}

QQmlComponent* TabViewPreloader::component(const QUrl& source)
{
    const QUrl url = resolved(source);
    if (const auto found = m_components.find(url); found != m_components.end())
        return found->second;
    // A view the background has not reached is compiled synchronously when possible, so the caller
    // can use it straight away. A view the background already started is returned even while still
    // loading.
    QQmlComponent* made = start(url, QQmlComponent::PreferSynchronous);
    emit readyChanged();
    return made;
}

QUrl TabViewPreloader::resolved(const QUrl& source) const
{
    const QQmlContext* context = qmlContext(this);
    return context ? context->resolvedUrl(source) : source;
}

QQmlComponent* TabViewPreloader::start(const QUrl& url, int mode)
{
    auto* component =
        new QQmlComponent(qmlEngine(this), url, QQmlComponent::CompilationMode(mode), this);
    m_components.emplace(url, component);
    return component;
}

void TabViewPreloader::preloadNext()
{
    if (!m_preloading)
        return;
    for (const QUrl& source : std::as_const(m_sources)) {
        const QUrl url = resolved(source);
        // Cached components, including failed ones, are skipped, so a failed view is never
        // retried.
        if (m_components.count(url))
            continue;
        QQmlComponent* component = start(url, QQmlComponent::Asynchronous);
        // A component can finish during construction, for example from the engine's type cache; it
        // is handled at once, since no statusChanged would follow.
        if (!component->isLoading()) {
            finished(component);
            return;
        }
        connect(component, &QQmlComponent::statusChanged, this,
                [this, component] { finished(component); });
        return;
    }
}

void TabViewPreloader::finished(QQmlComponent* component)
{
    // statusChanged also fires for intermediate states; only a finished or failed component moves
    // the chain on.
    if (component->isLoading())
        return;
    // Disconnects so that no later status change can start preloadNext a second time.
    disconnect(component, &QQmlComponent::statusChanged, this, nullptr);
    startuptrace::mark(qPrintable(QStringLiteral("view compiled: ") + component->url().fileName()));
    emit readyChanged();
    // Through the event loop, so frames and input come between one view and the next.
    QMetaObject::invokeMethod(this, &TabViewPreloader::preloadNext, Qt::QueuedConnection);
}
