#include "report/worksheet_writer.h"

#include <vector>

#include "base/program_error.h"
#include "base/text.h"
#include "platform/output_file.h"
#include "report/printer_control.h"
#include "ui/console.h"
#include "ui/screen_model.h"

namespace kinfolio {

namespace {

enum class EntryForm { plain, normalPrint, compressedPrint };

// One line of an entry as the pieces joined on it. On the screen each piece is one text write,
// so a piece that does not fit into the rest of a row starts the next row; elsewhere the pieces
// make one line, sent in one write.
using EntryLine = std::vector<std::string>;

constexpr int sexColumn = 20;
constexpr int idColumn = 65;

Console& consoleOf(WorksheetOutput& output) {
    return requiredPart(output.console);
}

OutputFile& fileOf(WorksheetOutput& output) {
    return requiredPart(output.file);
}

// Blanks up to the column (1-based) of the line being built.
void padToColumn(std::string& line, int column) {
    const auto next = static_cast<int>(line.size()) + 1;
    if (next < column) {
        line.append(static_cast<size_t>(column - next), ' ');
    }
}

std::string rinLineText(const WorksheetEntry& entry) {
    std::string line = "RIN: " + numberText(entry.rin);
    padToColumn(line, sexColumn);
    line += "Sex: ";
    line += entry.sexChar;
    padToColumn(line, idColumn);
    line += "ID: ";
    line += entry.idText;
    return line;
}

std::string shownName(const WorksheetEntry& entry) {
    return entry.nameAbsent ? std::string(blankParent) : entry.name;
}

// The date line, then the place: joined on it, or on a continuation line of its own.
std::vector<EntryLine> withPlace(EntryLine dateLine, bool onOwnLine, std::string lead,
                                 const std::string& place) {
    if (onOwnLine) {
        return {std::move(dateLine), EntryLine{std::move(lead), place}};
    }
    dateLine.push_back(std::move(lead));
    dateLine.push_back(place);
    return {std::move(dateLine)};
}

std::vector<EntryLine> precededByEmptyLine(std::vector<EntryLine> lines) {
    lines.insert(lines.begin(), EntryLine{});
    return lines;
}

std::vector<EntryLine> entryLines(const WorksheetEntry& entry, EntryForm form) {
    const bool split = form == EntryForm::normalPrint;
    const std::string& date = entry.dateText;
    const std::string& place = entry.placeText;
    const std::string sex(1, entry.sexChar);
    switch (entry.kind) {
        case EntryKind::title:
            return {{worksheetTitle(entry.name)}};
        case EntryKind::rinLine:
            return {{rinLineText(entry)}};
        case EntryKind::birth:
            return withPlace({"Birth:", date}, split, " at ", place);
        case EntryKind::father:
            // Normal print has no empty line before Father; compressed print gets its empty line
            // from the line feed of the switch-off sequence.
            if (form == EntryForm::plain) {
                return {{}, {"Father: ", shownName(entry)}};
            }
            return {{"Father: ", shownName(entry)}};
        case EntryKind::mother:
            return {{}, {"Mother: ", shownName(entry)}};
        case EntryKind::christening:
            return precededByEmptyLine(withPlace({"Christening:", date}, split, " at ", place));
        case EntryKind::death:
            return withPlace({"Death:", date}, split, " at ", place);
        case EntryKind::burial:
            return withPlace({"Burial:", date}, split, " at ", place);
        case EntryKind::spouse:
            return precededByEmptyLine(withPlace(
                {"Spouse: ", shownName(entry), " marriage date:", date}, split, " at ", place));
        case EntryKind::child:
            return withPlace({"  Child: (", sex, ") ", shownName(entry), date}, split,
                             form == EntryForm::plain ? " " : "   at ", place);
        case EntryKind::childNoMarriage:
            return {{"    No marriage"}};
        case EntryKind::childSpouse:
            return withPlace({entry.wife ? "    wife: " : "    husband: ", shownName(entry),
                              " marriage date:", date},
                             split, split ? "     at " : " at ", place);
        case EntryKind::grandchild:
            return withPlace({"        grandchild: (", sex, ") ", shownName(entry), " ", date},
                             split, split ? "          at " : " at ", place);
        case EntryKind::noMarriage:
            return {{"  No marriage"}};
    }
    return {};
}

// The bytes of a printed text: a line end of its own wherever a character would stand past
// printerWidth.
std::string printedBytes(WorksheetWriter& writer, std::string_view text) {
    const int width = printerControlOf(writer.output).printerWidth;
    std::string bytes;
    bytes.reserve(text.size() + printerLineEnd.size());
    for (char character : text) {
        if (writer.column > width) {
            bytes += printerLineEnd;
            writer.column = 1;
        }
        bytes += character;
        ++writer.column;
    }
    return bytes;
}

int currentColumn(WorksheetWriter& writer) {
    if (writer.output.target == OutputTarget::screen) {
        const Console& console = consoleOf(writer.output);
        return console.screen.wrapPending ? screenColumns + 1 : cursorColumn(console);
    }
    return writer.column;
}

void writeEntryLine(WorksheetWriter& writer, const EntryLine& line) {
    if (writer.output.target == OutputTarget::screen) {
        Console& console = consoleOf(writer.output);
        for (const std::string& piece : line) {
            writeText(console, piece);
        }
        writeLine(console);
        return;
    }
    std::string text;
    for (const std::string& piece : line) {
        text += piece;
    }
    writeLine(writer, text);
}

}  // namespace

std::string worksheetTitle(std::string_view name) {
    std::string title = "Worksheet for ";
    title += name;
    const auto length = static_cast<int>(title.size());
    const int blanks = length < screenColumns ? (screenColumns - length) / 2 : 0;
    return std::string(static_cast<size_t>(blanks), ' ') + title;
}

void writeText(WorksheetWriter& writer, std::string_view text) {
    if (text.empty()) {
        return;
    }
    switch (writer.output.target) {
        case OutputTarget::screen:
            writeText(consoleOf(writer.output), text);
            break;
        case OutputTarget::file:
            writeOutputFile(fileOf(writer.output), text);
            writer.column += static_cast<int>(text.size());
            break;
        case OutputTarget::printer:
            sendToPrinter(writer.output, printedBytes(writer, text));
            break;
    }
}

void endLine(WorksheetWriter& writer) {
    writeLine(writer, {});
}

void writeLine(WorksheetWriter& writer, std::string_view text) {
    switch (writer.output.target) {
        case OutputTarget::screen:
            writeLine(consoleOf(writer.output), text);
            break;
        case OutputTarget::file: {
            std::string bytes(text);
            bytes += printerLineEnd;
            writeOutputFile(fileOf(writer.output), bytes);
            break;
        }
        case OutputTarget::printer: {
            std::string bytes = printedBytes(writer, text);
            bytes += printerLineEnd;
            sendToPrinter(writer.output, bytes);
            break;
        }
    }
    writer.column = 1;
}

void moveToColumn(WorksheetWriter& writer, int column) {
    int current = currentColumn(writer);
    if (current > column) {
        endLine(writer);
        current = 1;
    }
    if (current < column) {
        writeText(writer, std::string(static_cast<size_t>(column - current), ' '));
    }
}

void beginWorksheet(WorksheetWriter& writer) {
    writer.column = 1;
    switch (writer.output.target) {
        case OutputTarget::screen:
            clearScreen(consoleOf(writer.output));
            break;
        case OutputTarget::printer:
            writeTopMargin(writer.output);
            break;
        case OutputTarget::file:
            break;
    }
}

void writeEntry(WorksheetWriter& writer, const WorksheetEntry& entry) {
    WorksheetOutput& output = writer.output;
    if (output.target != OutputTarget::printer) {
        for (const EntryLine& line : entryLines(entry, EntryForm::plain)) {
            writeEntryLine(writer, line);
        }
        return;
    }
    const bool compressed = output.compressedPrint;
    if (compressed && (entry.kind == EntryKind::birth || entry.kind == EntryKind::christening)) {
        switchCompressedPrintOn(output);
    }
    if (compressed && entry.kind == EntryKind::father) {
        switchCompressedPrintOff(output);
    }
    const EntryForm form = compressed ? EntryForm::compressedPrint : EntryForm::normalPrint;
    for (const EntryLine& line : entryLines(entry, form)) {
        writeEntryLine(writer, line);
    }
    countPrintedEntry(output, entry.kind);
}

void endWorksheet(WorksheetWriter& writer) {
    switch (writer.output.target) {
        case OutputTarget::screen:
            break;
        case OutputTarget::printer:
            writePrintedWorksheetEnd(writer.output);
            endPrintJob(writer.output);
            break;
        case OutputTarget::file:
            closeOutputFile(fileOf(writer.output));
            break;
    }
}

}  // namespace kinfolio
