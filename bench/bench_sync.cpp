// Calendar sync against a Radicale server on 127.0.0.1 (scratch storage), each figure against
// the same HTTP requests sent bare with QNetworkAccessManager to the same server in the same run:
//   initial      a new documents folder takes a task list of --events events (10 000): the
//                sync-collection report and the multiget reports of every resource, with the
//                plan and the records written / the same reports, their answers read whole
//   incremental  one event changed here with all of them synced: the report since the token
//                and the PUT of the event / the same report and a PUT of the same body
// Runs are paired (floor and subject alternately, --runs pairs); medians are printed with the
// median ratio of the pairs, in wall time (the server's time is in both) and in this process's
// CPU time (ours alone).
//
// Radicale checks a new resource's UID against every resource of its collection, so filling a
// list by PUTs takes quadratic time on its side; the resources are written into its storage
// folder instead, as Orvelle itself would have sent them.

#include "../tests/sync/radicale_server.h"
#include "boxstore/box_store.h"
#include "providers/app_boxes.h"
#include "sync/caldav_discovery.h"
#include "sync/caldav_object.h"
#include "sync/dav_xml.h"
#include "sync/http_dav_transport.h"
#include "sync/sync_engine.h"
#include "sync_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

struct Cost
{
    double wallMs = 0;
    double cpuMs = 0;
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Cost measure(const std::function<void()>& work)
{
    QElapsedTimer wall;
    const double cpuStart = cpuMs();
    wall.start();
    work();
    return {double(wall.nsecsElapsed()) / 1e6, cpuMs() - cpuStart};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Thrown so that the server is stopped on the way out.
struct Failure
{
    QString what;
};

[[noreturn]] void die(const QString& what)
{
    throw Failure{what};
}

// Ids as the app makes them (random-looking UUIDs), but the same in every run.
QString eventId(int i)
{
    static const QUuid space(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    return QUuid::createUuidV5(space, QString::number(i)).toString(QUuid::WithoutBraces);
}

// A realistic mix: one habit in a hundred with two months of check-ins, the rest tasks over a
// year, most with an end, some with a place, a quarter done.
PlanEvent sampleEvent(int i)
{
    const QDateTime start(QDate(2026, 1, 1).addDays(i % 365), QTime(7 + i % 12, (i % 4) * 15));
    PlanEvent::Init init{.id = eventId(i),
                         .title = QStringLiteral("任务 %1 写周报和整理会议纪要").arg(i),
                         .startTime = start,
                         .isImportant = i % 5 < 2,
                         .isUrgent = i % 3 == 0,
                         .isCompleted = i % 4 == 0,
                         .sortOrder = i};
    if (i % 10 < 7)
        init.endTime = start.addSecs(900 * (1 + i % 12));
    if (i % 10 < 3)
        init.location = QStringLiteral("会议室 %1").arg(i % 20);
    if (i % 100 == 0) {
        init.isHabit = true;
        QList<QDateTime> checkIns;
        for (int day = 0; day < 60; ++day)
            checkIns << QDateTime(start.date().addDays(day), QTime(7, 30));
        init.streakDates = checkIns;
    }
    return PlanEvent(std::move(init));
}

// One request with nothing of the sync around it: the answer read whole.
class BareHttp
{
public:
    QByteArray send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                    const QList<std::pair<QByteArray, QByteArray>>& headers)
    {
        QNetworkRequest request(url);
        request.setRawHeader("Authorization", "Basic " + (QByteArray(RadicaleServer::kUser) + ':' +
                                                          QByteArray(RadicaleServer::kPassword))
                                                             .toBase64());
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        const std::unique_ptr<QNetworkReply> reply(
            m_network.sendCustomRequest(request, method, body));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status / 100 != 2)
            die(QStringLiteral("%1 %2 answered %3").arg(method, url.toString()).arg(status));
        return reply->readAll();
    }

private:
    QNetworkAccessManager m_network;
};

// A documents folder with its plan and sync state, syncing with one task list.
class Device
{
public:
    explicit Device(const SyncSettings& settings)
    {
        box::OpenError error;
        if (!m_boxes.open(m_dir.path(), &error))
            die(error.message);
        box::Box* stateBox = m_boxes.store->openBox(SyncState::kBoxName, &error);
        if (!stateBox)
            die(error.message);
        m_state.emplace(stateBox);
        m_state->setSettings(settings);
        m_local.emplace(m_boxes.planEvents);
    }

    SyncReport sync()
    {
        HttpDavTransport transport(RadicaleServer::kUser, RadicaleServer::kPassword, 1800000);
        SyncReport report = SyncEngine(transport, *m_state, *m_local).run();
        if (!report.isSuccess())
            die(sync_messages::errorText(*report.error));
        return report;
    }
    void put(const PlanEvent& event) { m_local->apply({event}, {}); }

private:
    QTemporaryDir m_dir;
    AppBoxes m_boxes;
    std::optional<SyncState> m_state;
    std::optional<BoxSyncLocal> m_local;
};

// A task list on the server holding the events, written into the server's storage.
QUrl makeFilledList(RadicaleServer& server, const QUrl& home, const QString& name,
                    const QList<QByteArray>& bodies)
{
    HttpDavTransport transport(RadicaleServer::kUser, RadicaleServer::kPassword);
    DavClient client(transport, server.url());
    SyncError error;
    const auto list = CalDavDiscovery(client).createTaskList(home, name, &error);
    if (!list)
        die(sync_messages::errorText(error));
    const QString folder =
        QDir(server.storagePath()).filePath(QStringLiteral("collection-root") + list->url.path());
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        QFile file(QDir(folder).filePath(eventId(int(i)) + QStringLiteral(".ics")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bodies[i]) != bodies[i].size())
            die(QStringLiteral("cannot write %1").arg(file.fileName()));
    }
    // The server reads every new resource once, untimed (minutes for 10 000 on a busy machine).
    HttpDavTransport patientTransport(RadicaleServer::kUser, RadicaleServer::kPassword, 1800000);
    DavClient patient(patientTransport, server.url());
    const DavResponse listed =
        patient.multistatus({"PROPFIND", list->url, dav_xml::propfindEtags(), {{"Depth", "1"}}},
                            DavClient::kListingLimit);
    if (listed.failure || listed.status != 207)
        die(sync_messages::errorText(DavClient::errorOf(listed, SyncStep::ListingChanges)));
    return list->url;
}

struct Pairs
{
    std::vector<double> floorWall, floorCpu, subjectWall, subjectCpu, wallRatio, cpuRatio;

    // One pair, the floor first in even runs and the subject first in odd ones, so neither
    // always meets the server warmed by the other.
    void measure(int run, const std::function<void()>& floorWork,
                 const std::function<void()>& subjectWork)
    {
        Cost floor;
        Cost subject;
        if (run % 2)
            subject = ::measure(subjectWork);
        floor = ::measure(floorWork);
        if (run % 2 == 0)
            subject = ::measure(subjectWork);
        add(floor, subject);
    }
    void add(const Cost& floor, const Cost& subject)
    {
        floorWall.push_back(floor.wallMs);
        floorCpu.push_back(floor.cpuMs);
        subjectWall.push_back(subject.wallMs);
        subjectCpu.push_back(subject.cpuMs);
        wallRatio.push_back(subject.wallMs / floor.wallMs);
        cpuRatio.push_back(subject.cpuMs / std::max(floor.cpuMs, 0.001));
    }
    void print(const char* name) const
    {
        std::printf("%-12s sync %9.1f ms (cpu %8.1f ms)   bare requests %9.1f ms (cpu %8.1f ms)"
                    "   ratio %5.2fx   cpu ratio %5.2fx   (%zu pairs, medians)\n",
                    name, median(subjectWall), median(subjectCpu), median(floorWall),
                    median(floorCpu), median(wallRatio), median(cpuRatio), wallRatio.size());
    }
};

int argument(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

int run(const QCoreApplication& app)
{
    const QStringList args = app.arguments();
    const int events = argument(args, QStringLiteral("--events"), 10000);
    const int runs = argument(args, QStringLiteral("--runs"), 3);

    RadicaleServer server;
    QString error;
    if (!server.start(&error)) {
        std::printf("bench_sync: skipped, no Radicale server to sync with (%s); "
                    "install the Debian package radicale\n",
                    qPrintable(error));
        return 0;
    }
    HttpDavTransport transport(RadicaleServer::kUser, RadicaleServer::kPassword);
    DavClient client(transport, server.url());
    SyncError fault;
    const auto home = CalDavDiscovery(client).calendarHome(&fault);
    if (!home)
        die(sync_messages::errorText(fault));

    QList<PlanEvent> plan;
    QList<QByteArray> bodies;
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < events; ++i) {
        plan << sampleEvent(i);
        ical::IcalError writeError;
        const auto body = caldav_object::write(plan.last(), {}, stamp, &writeError);
        if (!body)
            die(QStringLiteral("an event could not be written"));
        bodies << *body;
    }
    const QUrl list = makeFilledList(server, *home, QStringLiteral("Orvelle"), bodies);
    const QUrl floorList = makeFilledList(server, *home, QStringLiteral("floor"), bodies);
    const SyncSettings settings{server.url().toString(), RadicaleServer::kUser, list.toString(),
                                QStringLiteral("Orvelle"), true};
    std::printf("%d events on %s, %d pairs\n", events, qPrintable(server.url().toString()), runs);

    BareHttp bare;
    const auto hrefOf = [](const QUrl& collection, int i) {
        return caldav_object::hrefFor(collection.path(), eventId(i));
    };
    const auto bareInitial = [&] {
        bare.send("REPORT", floorList, dav_xml::syncCollection({}), {{"Depth", "0"}});
        for (int from = 0; from < events; from += ServerViewReader::kMultigetBatch) {
            QStringList hrefs;
            for (int i = from; i < std::min(events, from + ServerViewReader::kMultigetBatch); ++i)
                hrefs << hrefOf(floorList, i);
            bare.send("REPORT", floorList, dav_xml::calendarMultiget(hrefs), {{"Depth", "1"}});
        }
    };

    Pairs initial;
    std::unique_ptr<Device> synced;
    for (int run = 0; run < runs; ++run) {
        auto device = std::make_unique<Device>(settings);
        initial.measure(run, bareInitial, [&] {
            if (device->sync().received != events)
                die(QStringLiteral("the first sync did not take every event"));
        });
        synced = std::move(device);
    }
    initial.print("initial");

    Pairs incremental;
    const auto tokenOf = [&](const QByteArray& report) {
        dav_xml::MultistatusReader reader;
        reader.feed(report);
        SyncError invalid;
        const auto answer = reader.finish(&invalid);
        if (!answer)
            die(sync_messages::errorText(invalid));
        return answer->syncToken;
    };
    QString floorToken =
        tokenOf(bare.send("REPORT", floorList, dav_xml::syncCollection({}), {{"Depth", "0"}}));
    for (int run = 0; run < std::max(runs, 5); ++run) {
        const int changed = run % events;
        const PlanEvent edited =
            plan[changed].copyWith({.title = QStringLiteral("改过 %1").arg(run)});
        ical::IcalError writeError;
        const QByteArray body = *caldav_object::write(edited, {}, stamp, &writeError);
        const QUrl floorResource = floorList.resolved(QUrl(eventId(changed) + ".ics"));
        QByteArray report;
        synced->put(edited);
        incremental.measure(
            run,
            [&] {
                report = bare.send("REPORT", floorList, dav_xml::syncCollection(floorToken),
                                   {{"Depth", "0"}});
                bare.send("PUT", floorResource, body, {{"Content-Type", "text/calendar"}});
            },
            [&] {
                if (synced->sync().updated != 1)
                    die(QStringLiteral("the change was not sent"));
            });
        floorToken = tokenOf(report);
    }
    incremental.print("incremental");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "bench_sync: %s\n", qPrintable(failure.what));
        return 1;
    }
}
