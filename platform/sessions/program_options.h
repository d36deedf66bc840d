// A program's command line read against its table of options: flags, options taking a file or a
// number, the one argument it may take without an option, and --help (-h) and --version for every
// program; its help made from the table, and each usage error one line on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The exit code of a bad command line.
inline constexpr int kUsageErrorExit = 2;

// One option of a program's table, made by one of the functions below.
struct ProgramOption {
  enum class Kind { Flag, File, Count, Help, Version };
  Kind kind;
  std::string_view name;       // "--record"
  std::string_view alias;      // another name for it ("-h"), or empty
  std::string_view valueName;  // what follows it, in the help ("FILE", "N"); empty for a flag
  std::string_view takes;      // what its value must be, as a usage error says ("a file")
  std::string_view help;       // its line in the help; each '\n' starts one more
  bool* flag = nullptr;        // set when the option is given
  const char** file = nullptr;
  int64_t* count = nullptr;
  int64_t least = 0, most = 0;  // the count's range
};

// An option without a value: `given` becomes true when it is there.
ProgramOption FlagOption(std::string_view name, bool& given, std::string_view help);
// An option taking a file's path.
ProgramOption FileOption(std::string_view name, const char*& path, std::string_view help);
// An option taking a decimal integer from `least` to `most`; `takes` says which ("a count of
// frames").
ProgramOption CountOption(std::string_view name, std::string_view valueName, int64_t& count,
                          int64_t least, int64_t most, std::string_view takes,
                          std::string_view help);

// The argument a program may take without an option (the harness's SCRIPT), once at most.
struct ProgramArgument {
  std::string_view name;  // "SCRIPT"
  std::string_view help;
  const char** value;  // stays as it was when absent
};

// What a program declares of its command line.
struct ProgramTable {
  std::string_view program;  // "cloudpop", as its messages and its version start
  // The synopsis, each way of calling the program on a line of its own, after the program's name;
  // an option's value name is added after its name ("[--trace]" reads "[--trace FILE]").
  std::vector<std::string_view> forms;
  std::string_view about;              // the help's paragraph between the synopsis and the options
  std::vector<ProgramOption> options;  // --help and --version are added to every table
  std::optional<ProgramArgument> argument;
};

class ProgramCommandLine {
 public:
  explicit ProgramCommandLine(ProgramTable table);

  // Reads the arguments after the program's name into the table's targets, left to right. Returns
  // the exit code where the command line alone decides it: the help or the version written
  // (0, or 1 when standard output cannot take it), or a usage error said (kUsageErrorExit).
  std::optional<int> Read(int argc, char** argv);
  // Whether the option named `name` was on the command line.
  bool Given(std::string_view name) const;
  // Says `problem` in one line on standard error, with the synopsis. Returns kUsageErrorExit.
  int UsageError(const std::string& problem) const;

 private:
  // The synopsis: each form after the program's name, the forms joined by `between`.
  std::string Synopsis(std::string_view between) const;
  // The text --help writes: the synopsis, the paragraph, a line for each option.
  std::string Help() const;
  // The option `arg` names, by its name or its alias; nullptr for none.
  const ProgramOption* Find(std::string_view arg) const;
  // Sets the target of `option` from `value`, the argument after it (nullptr: none). Returns a
  // usage error's problem, or empty.
  std::string TakeValue(const ProgramOption& option, const char* value) const;

  ProgramTable table_;
  std::vector<std::string_view> given_;
};
