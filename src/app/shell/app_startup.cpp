#include "app_startup.h"

#include "after_first_frame.h"
#include "app_sync.h"
#include "command_line.h"
#include "first_frame_mark.h"
#include "interface_font.h"
#include "lean_rendering.h"
#include "models/local_zone.h"
#include "providers/app_boxes.h"
#include "providers/local_zone_notifier.h"
#include "providers/plan_provider.h"
#include "providers/provider_scope.h"
#include "providers/reminder_settings_provider.h"
#include "reminder_keeper.h"
#include "services/app_paths.h"
#include "services/notifications/linux_notification_scheduler.h"
#include "services/notifications/notification_service.h"
#include "services/quickinput/single_instance.h"
#include "services/zone_file_watcher.h"
#include "startup_trace.h"
#include "tray_controller.h"
#include "window_placement_keeper.h"
#include "window_raising.h"

#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QTranslator>

#include <optional>

namespace {

// The toolkit's own Chinese texts (dialog buttons, text editing menus).
void installToolkitTranslations(QApplication& app)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* catalogue : {"qtbase", "qtdeclarative"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QLocale(), QString::fromLatin1(catalogue), QStringLiteral("_"), dir))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

// Start-up stops here: the console gets the error, the user a window that says what is wrong.
int failStartup(const QString& consoleMessage, const QString& userMessage)
{
    qCritical().noquote() << consoleMessage;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Orvelle"), userMessage, QMessageBox::Ok);
    box.setInformativeText(consoleMessage);
    box.exec();
    return 1;
}

int failOpening(const box::OpenError& error)
{
    if (error.kind == box::OpenError::Kind::Locked)
        return failStartup(error.message,
                           QStringLiteral("Orvelle 已在运行。请切换到已打开的窗口。"));
    return failStartup(
        error.message,
        QStringLiteral("Orvelle 无法打开数据文件，因此没有启动。文件未做任何修改。"));
}

// Start-up waits for the notification service before showing anything.
QString initializeNotifications()
{
    QString failure;
    bool finished = false;
    QEventLoop loop;
    NotificationService::instance().initialize([&](const QString& error) {
        failure = error;
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    return failure;
}

} // namespace

int runOrvelle(int argc, char** argv, const AppCommandLine& commandLine)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setOrganizationName(QStringLiteral("Orvelle"));
    QApplication::setDesktopFileName(QStringLiteral("orvelle"));
    // The interface is Chinese whatever the system says.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    installToolkitTranslations(app);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    useInterfaceFont();
    useLeanRendering();
    startuptrace::mark("application");

    const QString documents = appDocumentsDirectory();
    if (documents.isEmpty())
        return failStartup(QStringLiteral("Unable to get application documents directory"),
                           QStringLiteral("找不到“文档”文件夹，Orvelle 无法保存数据。"));
    startuptrace::mark("documents folder");

    // A second launch shows the running window instead of failing on the box lock.
    QString socketProblem;
    const QString instanceName = singleinstance::serverName(documents, &socketProblem);
    if (instanceName.isEmpty())
        qWarning().noquote() << "Running without the single instance socket:" << socketProblem;
    else if (singleinstance::ask(instanceName, instanceRequest(commandLine), 2000).status ==
             singleinstance::Answer::Status::Ok)
        return 0;
    startuptrace::mark("single instance asked");

    // The boxes open on a thread of their own while the root view's QML compiles here; the view
    // is made only once they are open and notifications are initialised.
    AppBoxesOpening opening(documents);
    AppBoxes boxes;
    std::optional<ProviderScope> scope; // outlives the engine, whose singletons it owns
    QQmlApplicationEngine engine;
    // The module comes from the resources linked into this program, never from a qmldir beside
    // it on disk, which only a build folder has.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent rootView(&engine, QUrl(QStringLiteral("qrc:/Orvelle/shell/MyApp.qml")));
    startuptrace::mark("root view compiled");

    box::OpenError openError;
    if (!opening.take(boxes, &openError))
        return failOpening(openError);
    startuptrace::mark("boxes open");

    const QString notificationError = initializeNotifications();
    if (!notificationError.isEmpty())
        return failStartup(notificationError,
                           QStringLiteral("Orvelle 无法初始化提醒，因此没有启动。"));
    startuptrace::mark("notifications initialised");

    scope.emplace(boxes.planEvents, boxes.settings);
    ProviderScope::setCurrent(&*scope);
    // The zone is read once (see localzone::pinSystemZone); a new one is followed from its file.
    std::optional<ZoneFileWatcher> zoneWatcher;
    if (const QString zoneFile = localzone::zoneFile(); !zoneFile.isEmpty()) {
        zoneWatcher.emplace(zoneFile);
        QObject::connect(&*zoneWatcher, &ZoneFileWatcher::changed, &scope->localZone(),
                         &LocalZoneNotifier::follow);
    }

    // Made before the view and gone before the store: it serves a run under way until it ends.
    AppSync sync(*boxes.store, scope->planEvents());
    AppSync::setCurrent(&sync);

    const std::unique_ptr<QObject> root(rootView.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        qCritical().noquote() << rootView.errorString();
        return 1;
    }
    startuptrace::mark("root view created");
    WindowPlacementKeeper placement(*window, *boxes.settings);
    if (commandLine.hidden)
        placement.place();
    else
        placement.show();

    // What the first frame does not show waits for it: the tray, the socket that later
    // launches talk to, and the first reschedule of reminders. A hidden window draws no frame,
    // so a login start runs them at once.
    std::optional<TrayController> tray;
    std::optional<SingleInstanceServer> instance;
    ReminderKeeper reminders(scope->planEvents(), scope->reminderSettings(),
                             NotificationService::instance());
    startuptrace::markFirstFrame(window);
    auto startServices = [&] {
        tray.emplace(window, *LinuxNotificationScheduler::desktop());
        startuptrace::mark("tray");
        instance.emplace([window] { bringForward(window); }, addingTo(*scope));
        instance->setQuickAdd([window] { bringForwardForQuickAdd(window); });
        if (QString error; !instanceName.isEmpty() && !instance->listen(instanceName, &error))
            qWarning().noquote() << error;
        startuptrace::mark("single instance socket");
        reminders.start();
        startuptrace::mark("reminders scheduled");
        sync.start();
    };
    if (commandLine.hidden)
        QTimer::singleShot(0, &reminders, startServices);
    else
        afterNextFrame(window, &reminders, startServices);
    if (commandLine.quickAdd)
        bringForwardForQuickAdd(window);
    return app.exec();
}
