#include "cli_args.h"
#include "cli_commands.h"
#include "services/ai/ai_endpoint.h"
#include "services/ai/ai_service.h"
#include "services/ai/ai_settings.h"
#include "services/json_text.h"

#include <QEventLoop>

namespace {

const QString kBaseUrlOption = QStringLiteral("--base-url");
const QString kModelOption = QStringLiteral("--model");
// The model the AI tab starts with.
const QString kDefaultModel = QStringLiteral("Qwen/Qwen3-8B");

// The configured settings once the key has been read from the secret store (or the environment).
void waitUntilLoaded(AiSettings& settings)
{
    QEventLoop loop;
    QObject::connect(&settings, &AiSettings::loaded, &loop, &QEventLoop::quit);
    settings.load();
    loop.exec();
}

} // namespace

// Sends one request to the chat endpoint and prints each piece of the answer as it arrives, one
// JSON string per line. Failures are pieces too, so a finished stream always exits 0.
int runAsk(const QStringList& args, CliIo& io)
{
    const CliCommand& command = cliCommand("ask");
    QString error;
    const auto options = CliArgs::parse(args, {kBaseUrlOption, kModelOption}, &error);
    if (!options)
        return cliUsageError(io, command, error);
    if (options->positionals().size() != 1)
        return cliUsageError(io, command, QStringLiteral("give PROMPT as one argument (quote it)"));
    const QString prompt = options->positionals().first().trimmed();
    if (prompt.isEmpty())
        return cliUsageError(io, command, QStringLiteral("PROMPT is empty"));
    const auto baseUrl = options->value(kBaseUrlOption);
    if (baseUrl) {
        if (const QString urlError = aiBaseUrlError(*baseUrl); !urlError.isEmpty())
            return cliUsageError(io, command, urlError);
    }
    const QString model = options->value(kModelOption).value_or(kDefaultModel);
    if (model.trimmed().isEmpty())
        return cliUsageError(io, command, QStringLiteral("--model is empty"));

    AiSettings settings;
    waitUntilLoaded(settings);
    AIService service;
    service.setModel(model);
    service.setBaseUrl(baseUrl.value_or(settings.baseUrl()));
    service.setApiKey(settings.apiKey());

    AiStream* stream = service.generateContentStream(prompt);
    QObject::connect(stream, &AiStream::pieceReceived, stream, [&io](const QString& piece) {
        io.out << jsonQuoted(piece) << '\n';
        io.out.flush();
    });
    QEventLoop loop;
    QObject::connect(stream, &AiStream::finished, &loop, &QEventLoop::quit);
    stream->start();
    loop.exec();
    return cli_exit::ok;
}
