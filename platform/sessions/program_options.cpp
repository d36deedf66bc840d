// A program's command line read against its table of options, its help made from the table.
#include "sessions/program_options.h"

#include <algorithm>

#include "core/message_text.h"
#include "sessions/input_words.h"
#include "sessions/recording_format.h"

namespace {

// Where an option's help starts on its line, after the option and its value.
constexpr size_t kHelpColumn = 18;
constexpr std::string_view kOptionIndent = "  ";
constexpr std::string_view kUsage = "usage: ";

// The option as the help lists it: "-h, --help", "--record FILE".
std::string Heading(const ProgramOption& option) {
  std::string heading;
  if (!option.alias.empty()) heading.append(option.alias).append(", ");
  heading.append(option.name);
  if (!option.valueName.empty()) heading.append(" ").append(option.valueName);
  return heading;
}

// A line of the help's list: the heading, then the help, its further lines under its first.
std::string ListLine(std::string_view heading, std::string_view help) {
  std::string line(kOptionIndent);
  line.append(heading);
  size_t column = line.size() + 2;  // two spaces at least between them
  // Pads up to the help column, or by two spaces where the heading reaches too far: "  --record
  // FILE" is 15 characters and gets 3 spaces, while a line of 20 gets 2 and its help starts later
  // than the others'.
  line.append(std::max(column, kHelpColumn) - line.size(), ' ');
  for (char c : help) {
    line += c;
    if (c == '\n') line.append(kHelpColumn, ' ');
  }
  return line + "\n";
}

}  // namespace

// Keeps the address of `given`, which must therefore outlive the reading of the command line. The
// empty value name is what makes Heading and Synopsis show the option alone.
ProgramOption FlagOption(std::string_view name, bool& given, std::string_view help) {
  ProgramOption option{ProgramOption::Kind::Flag, name, {}, {}, {}, help};
  option.flag = &given;
  return option;
}

// The caller's pointer is set to the word in argv itself, with no copy made.
ProgramOption FileOption(std::string_view name, const char*& path, std::string_view help) {
  ProgramOption option{ProgramOption::Kind::File, name, {}, "FILE", "a file", help};
  option.file = &path;
  return option;
}

// Both `least` and `most` are allowed values. `takes` completes the sentence "NAME takes ..." in
// the error message, so it should describe the same range.
ProgramOption CountOption(std::string_view name, std::string_view valueName, int64_t& count,
                          int64_t least, int64_t most, std::string_view takes,
                          std::string_view help) {
  ProgramOption option{ProgramOption::Kind::Count, name, {}, valueName, takes, help};
  option.count = &count;
  option.least = least;
  option.most = most;
  return option;
}

// The built-in options go after the program's own, so they end the help's list, and Find meets a
// program's option first if the names are equal.
ProgramCommandLine::ProgramCommandLine(ProgramTable table) : table_(std::move(table)) {
  table_.options.push_back(
      {ProgramOption::Kind::Help, "--help", "-h", {}, {}, "show this help and exit"});
  table_.options.push_back(
      {ProgramOption::Kind::Version, "--version", {}, {}, {}, "show the version and exit"});
}

// Gives nothing when the program should go on, else the exit code to end with. Words are handled
// from left to right and stored at once, so values read before an error stay set.
std::optional<int> ProgramCommandLine::Read(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (const ProgramOption* option = Find(arg); option != nullptr) {
      // The long name is noted even when the alias was typed: after "-h", Given answers to
      // "--help" and not to "-h".
      given_.push_back(option->name);
      switch (option->kind) {
        case ProgramOption::Kind::Help:
          // Help and version end the reading here, so a mistake later on the line goes unreported,
          // while one before it is reported instead.
          return WriteToStandardOutput(Help(), "help");
        case ProgramOption::Kind::Version:
          return WriteToStandardOutput(
              std::string(table_.program) + " " + ThisBuild().gameVersion + "\n", "version");
        case ProgramOption::Kind::Flag:
          *option->flag = true;
          break;
        case ProgramOption::Kind::File:
        case ProgramOption::Kind::Count:
          // The next word is taken as the value whatever it looks like: "--record --help" names a
          // file "--help". Advancing `i` keeps the loop from reading it again as an option, and
          // nullptr stands for a value missing at the end of the line.
          if (std::string problem = TakeValue(*option, i + 1 < argc ? argv[++i] : nullptr);
              !problem.empty()) {
            return UsageError(problem);
          }
          break;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short to come here and is treated as the program's argument.
      return UsageError("unknown option " + QuotedForMessage(arg));
    } else if (!table_.argument) {
      return UsageError("unexpected argument " + QuotedForMessage(arg));
    } else if (const char*& value = *table_.argument->value; value != nullptr) {
      // A pointer that is already set means an argument was given, so the caller must start it at
      // nullptr or the first one is refused.
      return UsageError("unexpected argument " + QuotedForMessage(arg) + " after the " +
                        std::string(table_.argument->name) + " " + QuotedForMessage(value));
    } else {
      value = argv[i];
    }
  }
  return std::nullopt;
}

bool ProgramCommandLine::Given(std::string_view name) const {
  return std::find(given_.begin(), given_.end(), name) != given_.end();
}

int ProgramCommandLine::UsageError(const std::string& problem) const {
  // The forms are joined by "; " to keep the message on one line, where Help puts each on its own.
  WriteMessage(problem + " (" + std::string(kUsage) + Synopsis("; ") + ")");
  return kUsageErrorExit;
}

std::string ProgramCommandLine::Synopsis(std::string_view between) const {
  std::string synopsis;
  for (std::string_view form : table_.forms) {
    if (!synopsis.empty()) synopsis.append(between);
    synopsis.append(table_.program);
    // Each word that names an option of the table, brackets aside, gets the option's value.
    for (size_t start = 0; start < form.size();) {
      // The last word has no blank after it: find gives npos, which min turns into the form's
      // length.
      size_t end = std::min(form.find(' ', start), form.size());
      std::string_view word = form.substr(start, end - start);
      size_t first = std::min(word.find_first_not_of('['), word.size());
      // For "[--record]" first is 1 and last is 9, so the name looked up is "--record" and the
      // value goes inside the bracket: "[--record FILE]". In a word of nothing but "]", npos + 1
      // wraps to 0 and the name is empty.
      size_t last = word.find_last_not_of(']') + 1;
      synopsis.append(" ").append(word.substr(0, last));
      if (const ProgramOption* option = Find(word.substr(first, last - first));
          option != nullptr && !option->valueName.empty()) {
        synopsis.append(" ").append(option->valueName);
      }
      synopsis.append(word.substr(last));
      start = end + 1;
    }
  }
  return synopsis;
}

std::string ProgramCommandLine::Help() const {
  // Each further form starts under the first; built by appends, since the mingw-w64 compiler
  // warns of an overlap that is not there in "\n" + std::string(n, ' ').
  std::string underTheFirst(1, '\n');
  underTheFirst.append(kUsage.size(), ' ');
  std::string help =
      std::string(kUsage) + Synopsis(underTheFirst) + "\n" + std::string(table_.about) + "\n";
  for (const ProgramOption& option : table_.options) {
    // The argument's line is put just before --help, which places it after all of the program's
    // own options.
    if (option.kind == ProgramOption::Kind::Help && table_.argument) {
      help += ListLine(table_.argument->name, table_.argument->help);
    }
    help += ListLine(Heading(option), option.help);
  }
  return help;
}

const ProgramOption* ProgramCommandLine::Find(std::string_view arg) const {
  for (const ProgramOption& option : table_.options) {
    // Without the check for an empty alias, an empty word on the command line would match the
    // first option that has none.
    if (arg == option.name || (!option.alias.empty() && arg == option.alias)) return &option;
  }
  return nullptr;
}

std::string ProgramCommandLine::TakeValue(const ProgramOption& option, const char* value) const {
  std::string takes = std::string(option.name) + " takes " + std::string(option.takes);
  if (value == nullptr) return takes;
  if (option.kind == ProgramOption::Kind::File) {
    *option.file = value;
    return {};
  }
  int64_t number = 0;
  // The caller's count is written only once the number has passed, so a refused value leaves its
  // default in place.
  if (!ParseInteger(value, number) || number < option.least || number > option.most) {
    return takes + ", not " + QuotedForMessage(value);
  }
  *option.count = number;
  return {};
}
