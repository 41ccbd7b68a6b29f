/*
 * Runs the add command. It validates one line of quick-input text, then asks a running app over
 * its single-instance socket to add it. Only when no app answers does it open the boxes itself and
 * add the event there. The answer's status decides the output and the exit code, and a failed
 * socket lookup still falls back to the direct write.
 */
#include "cli_args.h"
#include "cli_commands.h"
#include "providers/app_boxes.h"
#include "providers/plan_provider.h"
#include "services/quickinput/quick_add.h"
#include "services/quickinput/single_instance.h"

namespace {

// Long enough for the running app to write the event and publish it, short enough that a
// stuck app does not hold the command for long.
constexpr int kAnswerTimeoutMs = 5000;

using Answer = singleinstance::Answer;

int printAnswer(const Answer& answer, const QString& socket, CliIo& io)
{
    // Statuses other than Ok, Refused and OtherUser, such as a timeout, exit as locked, since the
    // app may still have added the event.
    switch (answer.status) {
    case Answer::Status::Ok:
        io.out << answer.detail << '\n';
        return cli_exit::ok;
    case Answer::Status::Refused:
        io.err << "orvelle-cli: Orvelle refused the event: " << answer.detail << '\n';
        return cli_exit::failed;
    case Answer::Status::OtherUser:
        io.err << "orvelle-cli: " << socket
               << " is served by another user; the text was not sent\n";
        return cli_exit::failed;
    default:
        io.err << "orvelle-cli: Orvelle is running but did not confirm the event in time; "
                  "check in the app whether it was added\n";
        return cli_exit::locked;
    }
}

// Without a running app: open the boxes under their lock and add as the app would.
int addWithoutApp(const QString& documents, const PlanEvent& event, CliIo& io)
{
    AppBoxes boxes;
    box::OpenError openError;
    if (!boxes.open(documents, &openError)) {
        io.err << "orvelle-cli: " << openError.message << '\n';
        // Locked with no app answering gets the same locked exit code as an unconfirmed answer.
        if (openError.kind == box::OpenError::Kind::Locked) {
            io.err << "orvelle-cli: the data is locked, but no running Orvelle answered; "
                      "close whatever holds it and try again\n";
            return cli_exit::locked;
        }
        return cli_exit::failed;
    }
    // The event is added through the notifier, and the id is printed only after flush writes it.
    PlanEventsNotifier store(boxes.planEvents);
    store.addEvent(event);
    if (!boxes.planEvents->flush()) {
        io.err << "orvelle-cli: the event could not be written (see above)\n";
        return cli_exit::failed;
    }
    io.out << event.id() << '\n';
    return cli_exit::ok;
}

} // namespace

// Adds a quick-input phrase as confirming the input bar's sheet unchanged would; prints the id.
int runAdd(const QStringList& args, CliIo& io)
{
    const CliCommand& command = cliCommand("add");
    QString error;
    const auto options = CliArgs::parse(args, {QStringLiteral("--documents")}, &error);
    if (!options)
        return cliUsageError(io, command, error);
    if (options->positionals().size() != 1)
        return cliUsageError(io, command, QStringLiteral("give TEXT as one argument (quote it)"));
    const QString text = options->positionals().first();
    // Blank text is rejected before anything is sent.
    if (quickadd::trimmed(text).isEmpty())
        return cliUsageError(io, command, QStringLiteral("TEXT is empty"));
    // Line breaks are refused before the text goes into the request.
    if (text.contains(u'\n') || text.contains(u'\r'))
        return cliUsageError(io, command, QStringLiteral("TEXT must be one line"));
    const QString request = QStringLiteral("add ") + text;
    // The limit covers the whole request in UTF-8 bytes, "add " prefix included.
    if (request.toUtf8().size() >= singleinstance::kMaxRequestBytes)
        return cliUsageError(io, command, QStringLiteral("TEXT is too long"));

    const QString documents = options->documentsDirectory();
    QString socketProblem;
    const QString socket = singleinstance::serverName(documents, &socketProblem);
    if (socket.isEmpty()) {
        io.err << "orvelle-cli: cannot reach a running Orvelle: " << socketProblem << '\n';
    } else {
        const Answer answer = singleinstance::ask(socket, request, kAnswerTimeoutMs);
        // Any status but NotRunning is final, even a timeout, so an app that may have added the
        // event is never followed by a second add here.
        if (answer.status != Answer::Status::NotRunning)
            return printAnswer(answer, socket, io);
    }

    // The fallback builds the event from the text at the current local time.
    const QDateTime now = QDateTime::currentDateTime();
    return addWithoutApp(documents, *quickadd::eventFor(text, now, now), io);
}
