/*
 * Implements the check command. reportBox takes a snapshot of one box and prints a single line
 * with its frame counts, any compaction-file state and any damage. runCheck reports the plan
 * events box, then the settings box, and fails when either is unsound. Nothing is written.
 */
#include "box_reading.h"
#include "cli_args.h"
#include "cli_commands.h"
#include "providers/app_boxes.h"

namespace {

// One line about a box; returns whether it is sound.
bool reportBox(const QString& dir, const char* name, QTextStream& out)
{
    const box::BoxSnapshot s = box::readBoxSnapshot(dir, QString::fromLatin1(name), appAdapters());
    out << name << ": ";
    if (!s.readError.isEmpty()) {
        out << "unreadable: " << s.readError << '\n';
        return false;
    }
    // An empty file path without a read error means no box file exists yet, which counts as sound.
    if (s.filePath.isEmpty()) {
        out << "no file yet (created empty at the next start)\n";
        return true;
    }
    out << s.scan.frames << " frames, " << s.scan.entries.size() << " live keys, "
        << s.scan.obsolete << " obsolete frames";
    if (s.fromCompactionFile)
        out << "; the box file is missing and its compaction file " << s.filePath
            << " stands in for it (the next start restores it)";
    if (s.leftoverCompactionFile)
        out << "; a left-over compaction file lies beside it (the next start removes it)";
    bool sound = true;
    // Only one fault is printed: an undecodable frame is reported instead of tail damage. Either
    // one makes the box unsound.
    if (s.scan.undecodable) {
        out << "; DAMAGED: the frame at byte " << s.scan.undecodable->offset
            << " passes its checksum but cannot be decoded (" << s.scan.undecodable->reason
            << "); Orvelle will refuse to open it";
        sound = false;
    } else if (s.scan.damage) {
        out << "; DAMAGED from byte " << s.scan.damage->offset << ": " << s.scan.damage->reason
            << " (the next start cuts the file there)";
        sound = false;
    }
    out << '\n';
    return sound;
}

} // namespace

// Reports each box as opening would read it, without changing anything.
int runCheck(const QStringList& args, CliIo& io)
{
    QString error;
    const auto options = CliArgs::parse(args, {QStringLiteral("--documents")}, &error);
    // When parsing fails, options is empty and error holds the message. Otherwise the only fault
    // left is a stray positional argument.
    if (!options || !options->positionals().isEmpty())
        return cliUsageError(io, cliCommand("check"),
                             options ? QStringLiteral("unexpected argument") : error);
    const QString dir = options->documentsDirectory();
    // Both boxes are reported before the results are combined, so one failing box does not hide
    // the other's line.
    const bool eventsSound = reportBox(dir, AppBoxes::kPlanEvents, io.out);
    const bool settingsSound = reportBox(dir, AppBoxes::kSettings, io.out);
    return eventsSound && settingsSound ? cli_exit::ok : cli_exit::failed;
}
