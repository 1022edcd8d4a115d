/*
 * Turns the program's arguments into an ordered plan of pieces to decode, then carries it out.
 * Plan_Inputs has Plan_One check, classify and expand each argument, and Pieces_Of flattens the
 * result into streams and filesets in argument order. Planning publishes nothing: it keeps the
 * notes and the first error in the plan. Prepare_Plan later publishes them through Report_Plan and
 * passes the pieces to Prepare_Pieces, unless the plan has an error or holds no piece.
 */
#include "rawfiles/input_plan.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "rawfiles/rawfile_reports.h"
#include "rawfiles/stream_rebuilder.h"

namespace rawfiles {

namespace {

constexpr const char* STANDARD_INPUT = "-";

// A pipe, FIFO or device is only looked at, never opened: opening a FIFO
// to try it would take its writer's first bytes or kill it with SIGPIPE.
std::string Access_Problem(const std::string& path) {
    if (path == STANDARD_INPUT) {
        struct stat st {};
        return ::fstat(STDIN_FILENO, &st) == 0 ? "" : std::strerror(errno);
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
    // Regular files and folders pass without a permission test, since Classify_Input opens a
    // regular file itself and gives the system's reason if that fails.
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return "";
    return ::access(path.c_str(), R_OK) == 0 ? "" : std::strerror(errno);
}

// The header of a B file, or why it cannot be used.
std::string Read_Header(const std::string& path, B_Header& header) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::strerror(errno);
    unsigned char bytes[B_Header_Layout::SIZE] = {};
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    // An empty string means success, and callers test for it. The message speaks of length because
    // Plan_One refuses an input with it only after Classify_Input has recognised the start of a B
    // header.
    if (Parse_B_Header(bytes, n, header)) return "";
    return "the B header is cut short (" + std::to_string(n) + " of " +
           std::to_string(B_Header_Layout::SIZE) + " bytes)";
}

void Add_Reads(const Fileset& set, std::vector<std::string>& reads) {
    for (const std::string* path : {&set.b, &set.e, &set.s, &set.alm})
        if (!path->empty()) reads.push_back(*path);
}

Planned_Input Plan_One(const std::string& argument, const Plan_Options& options) {
    Planned_Input in;
    in.argument = argument;
    // Classify_Input takes /dev/stdin for a stream by its name, so no byte of standard input is
    // used up while planning.
    in.path = argument == STANDARD_INPUT ? "/dev/stdin" : argument;
    // This must come before Classify_Input, so that a pipe or device without read access is
    // refused here and not taken for a usable stream.
    if (std::string problem = Access_Problem(argument); !problem.empty()) {
        in.kind = Input_Kind::Unreadable;
        in.reason = problem;
        return in;
    }
    const Input_Check check = Classify_Input(in.path);
    in.kind = check.kind;
    in.reason = check.reason;
    if (in.kind == Input_Kind::B_File) {
        B_Header header;
        if (std::string problem = Read_Header(in.path, header); !problem.empty()) {
            in.kind = Input_Kind::Refused;
            in.reason = problem;
            return in;
        }
        in.header = header;
        in.model_type = Model_Type_Of(header);
        in.filesets.push_back(Fileset_Of(in.path));
    } else if (in.kind == Input_Kind::Folder) {
        in.filesets = Filesets_In(in.path, options.recursive);
        if (!in.filesets.empty()) {
            B_Header header;
            // The first fileset stands for the whole folder. If its header cannot be read, the
            // folder is still accepted and only header and model_type go without a value from it.
            if (Read_Header(in.filesets.front().b, header).empty()) {
                in.header = header;
                in.model_type = Model_Type_Of(header);
            }
        }
    }
    return in;
}

}  // namespace

// An unreadable or refused input gives no piece, because Plan_One leaves its filesets empty. A
// folder gives one piece for each fileset.
std::vector<Input_Piece> Pieces_Of(const Planned_Input& input) {
    std::vector<Input_Piece> pieces;
    if (input.kind == Input_Kind::Stream || input.kind == Input_Kind::Mislabelled_Stream)
        pieces.push_back({false, input.path, {}});
    for (const Fileset& set : input.filesets) pieces.push_back({true, set.b, set});
    return pieces;
}

std::vector<Fileset> Input_Plan::Filesets() const {
    std::vector<Fileset> sets;
    for (const Input_Piece& piece : pieces)
        if (piece.is_fileset) sets.push_back(piece.set);
    return sets;
}

// The first input with a known model type decides; later ones are not compared with it.
std::optional<int> Input_Plan::Model_Type() const {
    for (const Planned_Input& in : inputs)
        if (in.model_type) return in.model_type;
    return std::nullopt;
}

std::vector<std::string> Input_Plan::Arguments() const {
    std::vector<std::string> arguments;
    for (const Planned_Input& in : inputs) arguments.push_back(in.argument);
    return arguments;
}

Input_Plan Plan_Inputs(const std::vector<std::string>& arguments, const Plan_Options& options) {
    Input_Plan plan;
    plan.names_receivers = !arguments.empty();
    int standard_inputs = 0, fileset_inputs = 0;
    bool folder = false;
    // What the fileset finder notes (a missing E or S file) is said when the
    // plan is carried out, not each time it is looked at.
    Collecting_Report_Sink notes;
    // The caller's sink is remembered here and must be put back before notes goes out of scope, or
    // the current sink would point to a dead object.
    Report_Sink& previous = Current_Report_Sink();
    Set_Report_Sink(&notes);
    for (const std::string& argument : arguments) {
        Planned_Input in = Plan_One(argument, options);
        // The count goes up only when the argument is "-", because the comparison before it fails
        // otherwise. Here and in the next test, an error already set is kept, so the plan names
        // the first problem found.
        if (argument == STANDARD_INPUT && ++standard_inputs > 1 && plan.error.empty())
            plan.error = "standard input (-) can be read only once";
        if ((in.kind == Input_Kind::Unreadable || in.kind == Input_Kind::Refused) &&
            plan.error.empty()) {
            const std::string name = argument == STANDARD_INPUT ? "standard input" : argument;
            plan.error = Refusal_Text(name, {in.kind, in.reason});
        }
        const bool fileset = in.kind == Input_Kind::B_File || in.kind == Input_Kind::Folder;
        // Stays true only while every argument so far is a B file or a folder; one stream or
        // refused input makes it false for good.
        plan.names_receivers = plan.names_receivers && fileset;
        fileset_inputs += fileset;
        folder = folder || in.kind == Input_Kind::Folder;
        // A B file is left out here because its path arrives as set.b through Add_Reads. A folder
        // is listed itself as well as the files of its filesets.
        if (in.kind == Input_Kind::Stream || in.kind == Input_Kind::Mislabelled_Stream ||
            in.kind == Input_Kind::Folder)
            plan.reads.push_back(argument);
        for (const Fileset& set : in.filesets) Add_Reads(set, plan.reads);
        // This must precede the move of in, which would leave Pieces_Of an emptied input.
        for (Input_Piece& piece : Pieces_Of(in)) plan.pieces.push_back(std::move(piece));
        plan.inputs.push_back(std::move(in));
    }
    Set_Report_Sink(&previous);
    plan.notes = notes.Reports();
    // Two B files make a batch, a B file with a stream does not, and a folder always does.
    // fileset_inputs counts arguments, so a folder of many filesets adds one.
    plan.batch = options.batch_asked || folder || (fileset_inputs > 1 && plan.names_receivers);
    return plan;
}

void Report_Plan(const Input_Plan& plan) {
    // The notes go to the sink in force now, which is why Plan_Inputs has to restore the caller's
    // sink first.
    for (const Report& note : plan.notes) Current_Report_Sink().Publish(note);
    for (const Planned_Input& in : plan.inputs) {
        switch (in.kind) {
            case Input_Kind::Unreadable:
            case Input_Kind::Refused:
                Report_At(__LINE__).Print_Out(REPORT_ERROR, 0,
                                              CST(INPUT_REFUSED, in.argument, in.reason));
                // The first input that cannot be used ends the reporting, so warnings about the
                // inputs after it are not given.
                return;
            case Input_Kind::Mislabelled_Stream:
                Report_At(__LINE__).Print_Out(REPORT_WARNING, 0, CST(STREAM_NOT_B, in.argument));
                break;
            case Input_Kind::Folder:
                if (in.filesets.empty())
                    Report_At(__LINE__).Print_Out(REPORT_WARNING, 0, CST(NO_FILESET, in.argument));
                break;
            case Input_Kind::B_File:
            case Input_Kind::Stream:
                break;
        }
    }
}

Prepared_Input Prepare_Plan(const Input_Plan& plan, const Raw_Input_Options& options) {
    Report_Plan(plan);
    if (!plan.Ok()) {
        Prepared_Input refused;
        refused.error = plan.error;
        return refused;
    }
    if (plan.pieces.empty()) {
        // Folders without a fileset: say where nothing was found.
        Prepared_Input refused;
        refused.error = "no receiver data found in";
        // Folders a and b without filesets give "no receiver data found in a, b".
        for (size_t i = 0; i < plan.inputs.size(); ++i)
            refused.error += (i ? ", " : " ") + plan.inputs[i].argument;
        return refused;
    }
    return Prepare_Pieces(plan.pieces, options);
}

}  // namespace rawfiles
