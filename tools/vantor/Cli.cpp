/*
 * Runs the vantor command line. runVantor takes the command from args[0] and hands all the
 * arguments to that command's function. Each function splits them with parse, given the flags and
 * valued options it accepts, checks the positional count and then calls the store-level operation.
 * A UsageError thrown anywhere prints its message and the usage text and gives status 2. An
 * out-of-memory error or any other std::exception prints one line and gives status 1.
 */
#include <algorithm>
#include <charconv>
#include <iostream>
#include <new>

#include "platform/Errors.h"
#include "platform/InstalledData.h"
#include "tools/vantor/Csv.h"
#include "tools/vantor/NewCase.h"
#include "tools/vantor/Vantor.h"

namespace vantor::tools {
namespace {

constexpr const char* kUsage =
    "usage: vantor list FOLDER [--open|--closed|--deleted|--modified] [--client NAME]\n"
    "                          [--csv [--raw]]\n"
    "       vantor export FOLDER OUTDIR [--raw]\n"
    "       vantor check FOLDER\n"
    "       vantor repair FOLDER\n"
    "       vantor restore FOLDER BACKUP|list [--partial]\n"
    "       vantor search [--limit N] FOLDER WORDS...\n"
    "       vantor summary FOLDER TITLE OUT.pdf\n"
    "       vantor generate FOLDER N [--code CODE] [--title TITLE] [--no-documents]\n"
    "       vantor new FOLDER --title TITLE   (asks for the access code)\n"
    "       vantor --version\n";

// UsageError does not derive from std::exception, so only its own catch in runVantor can handle
// it.
struct UsageError {
    std::string message;
};

// Splits the arguments after the command into positional ones and options;
// `valued` options take the next argument.
struct Parsed {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;
};
// Parsing starts at index 1 because args[0] is the command. Anything not starting with "--" is
// positional, including a single-dash word. Options may come anywhere and repeats are kept in
// order. Example: {"list", "F", "--client", "Ann", "--csv"} gives the positional {"F"} and the
// options {("--client", "Ann"), ("--csv", "")}.
Parsed parse(const std::vector<std::string>& args, const std::vector<std::string>& flags,
             const std::vector<std::string>& valued) {
    Parsed parsed;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!a.starts_with("--")) {
            parsed.positional.push_back(a);
        } else if (std::find(flags.begin(), flags.end(), a) != flags.end()) {
            parsed.options.emplace_back(a, "");
        } else if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
            // A valued option given as the last argument is refused. Otherwise the next argument
            // is taken as its value even if it starts with "--".
            if (i + 1 >= args.size())
                throw UsageError{a + " needs a value"};
            parsed.options.emplace_back(a, args[++i]);
        } else {
            throw UsageError{"unknown option " + a};
        }
    }
    return parsed;
}

void expectPositional(const Parsed& parsed, std::size_t count) {
    if (parsed.positional.size() != count)
        throw UsageError{"wrong number of arguments"};
}

// Converts an option's UTF-8 value to the Windows-1252 bytes the data files hold. A character
// without such a form becomes a usage error that names the option.
std::string storable(const std::string& option, const std::string& utf8) {
    auto bytes = utf8ToWindows1252(utf8);
    if (!bytes)
        throw UsageError{option + " holds a character that cannot be stored (Windows-1252)"};
    return *bytes;
}

// Flags are combined with OR, so repeating one changes nothing, and the last --client given wins.
int list(const std::vector<std::string>& args, std::ostream& out) {
    const Parsed p = parse(
        args, {"--open", "--closed", "--deleted", "--modified", "--csv", "--raw"}, {"--client"});
    expectPositional(p, 1);
    ListOptions options;
    for (const auto& [name, value] : p.options) {
        options.open |= name == "--open";
        options.closed |= name == "--closed";
        options.deleted |= name == "--deleted";
        options.modified |= name == "--modified";
        options.csv |= name == "--csv";
        options.raw |= name == "--raw";
        if (name == "--client")
            options.client = value;
    }
    if (options.raw && !options.csv)
        throw UsageError{"--raw goes with --csv"};
    listRecords(folderArgument(p.positional[0]), options, out);
    return 0;
}

int exportCommand(const std::vector<std::string>& args) {
    const Parsed p = parse(args, {"--raw"}, {});
    expectPositional(p, 2);
    // --raw is the only option parse accepts here, so any option at all means raw.
    exportFolder(folderArgument(p.positional[0]), p.positional[1], !p.options.empty());
    return 0;
}

int check(const std::vector<std::string>& args, std::ostream& out) {
    const Parsed p = parse(args, {}, {});
    expectPositional(p, 1);
    const auto problems = checkFolder(folderArgument(p.positional[0]));
    for (const auto& problem : problems)
        out << describe(problem) << '\n';
    // Each problem is printed on its own line. Any problem makes the status 1.
    return problems.empty() ? 0 : 1;
}

// repair returns 0 whether or not it found anything to repair.
int repair(const std::vector<std::string>& args, std::ostream& out) {
    const Parsed p = parse(args, {}, {});
    expectPositional(p, 1);
    const auto repairs = repairFolder(folderArgument(p.positional[0]));
    if (repairs.empty())
        out << "nothing to repair\n";
    for (const auto& r : repairs) {
        out << r.file.string() << ": damaged, copy kept as " << r.copy.filename().string() << '\n';
        for (const auto& change : r.changes)
            out << "  " << change << '\n';
    }
    return 0;
}

int generate(const std::vector<std::string>& args) {
    const Parsed p = parse(args, {"--no-documents"}, {"--code", "--title"});
    expectPositional(p, 2);
    GenerateOptions options;
    const std::string& count = p.positional[1];
    // from_chars accepts no leading whitespace or '+'. The end check refuses trailing characters,
    // so "12x" fails, and counts above 10000000 are refused too.
    const auto [end, error] =
        std::from_chars(count.data(), count.data() + count.size(), options.records);
    if (error != std::errc() || end != count.data() + count.size() || options.records > 10000000)
        throw UsageError{"N must be a whole number from 0 to 10000000"};
    for (const auto& [name, value] : p.options) {
        if (name == "--code")
            options.code = storable(name, value);
        else if (name == "--title")
            options.title = storable(name, value);
        else
            options.documents = false;
    }
    // This runs after the options are applied, so it refuses an empty code whether it came from
    // --code "" or from GenerateOptions' own default.
    if (options.code.empty())
        throw UsageError{"--code must not be empty"};
    generateFolder(folderArgument(p.positional[0]), options);
    return 0;
}

}  // namespace

int restoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int runVantor(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        // With no arguments the command is empty, and that ends in the "no command" usage error.
        const std::string command = args.empty() ? "" : args[0];
        if (command == "list")
            return list(args, out);
        if (command == "export")
            return exportCommand(args);
        if (command == "check")
            return check(args, out);
        if (command == "repair")
            return repair(args, out);
        if (command == "generate")
            return generate(args);
        if (command == "restore")
            return restoreCommand(args, out, err);
        // new is given the terminal prompt used to ask for the access code, and the installed data
        // folder.
        if (command == "new")
            return newCaseCommand(args, out, err, askOnTerminal, platform::installedDataFolder());
        if (command == "--version") {
            // VANTOR_VERSION is joined to the surrounding literals as one string.
            out << "vantor " VANTOR_VERSION "\n";
            return 0;
        }
        if (command == "--help" || command == "help") {
            out << kUsage;
            return 0;
        }
        throw UsageError{command.empty() ? "no command" : "unknown command " + command};
    } catch (const UsageError& e) {
        err << "vantor: " << e.message << '\n' << kUsage;
        return 2;
    } catch (const std::bad_alloc&) {
        err << "vantor: out of memory\n";
        return 1;
    } catch (const std::exception& e) {
        err << "vantor: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace vantor::tools
