#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <map>

// Tab views that the first frame does not show, as components compiled in the background one
// after another from the window's first frame on, so that start-up does not wait for them and
// choosing such a tab later only has to create its view. Relative sources are read against
// the file that declares the preloader.
class TabViewPreloader : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<QUrl> sources READ sources WRITE setSources NOTIFY sourcesChanged)
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    // True once every source is compiled (or has failed).
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    explicit TabViewPreloader(QObject* parent = nullptr);

    QList<QUrl> sources() const { return m_sources; }
    void setSources(const QList<QUrl>& sources);
    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);
    bool ready() const;

    // The view at `source`; compiled now when the background has not reached it yet.
    Q_INVOKABLE QQmlComponent* component(const QUrl& source);

signals:
    void sourcesChanged();
    void windowChanged();
    void readyChanged();

private:
    QUrl resolved(const QUrl& source) const;
    QQmlComponent* start(const QUrl& url, int mode);
    void preloadNext();
    void finished(QQmlComponent* component);

    QList<QUrl> m_sources;
    QPointer<QQuickWindow> m_window;
    std::map<QUrl, QQmlComponent*> m_components; // children of this object
    bool m_preloading = false;
};
