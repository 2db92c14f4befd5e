/*
 * Runs a built program as a child process under a time limit and reads back the JSON-lines journal
 * it writes. RunProcess forks, applies the environment changes and redirects stdout and stderr to
 * files in the work directory only in the child, then execs. The parent polls until the child ends
 * or the deadline passes, and returns the exit code together with both files' text.
 * ParseJournalLine reads one flat JSON object per line with no whitespace between tokens, using
 * detail::ParseString for keys and quoted values. ReadJournal applies it to each non-empty line of
 * a file.
 */
#pragma once

// Runs the built noxwall-setup as a process and reads its journal.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace nox::e2e {

namespace fs = std::filesystem;

// When NOX_BUILD_DIR is unset, the relative path build/dev is used, so program paths then depend
// on the current directory.
inline fs::path BuildDir() {
  const char* build = std::getenv("NOX_BUILD_DIR");
  return build ? fs::path(build) : fs::path("build/dev");
}

// A file that cannot be opened yields an empty string rather than an error.
inline std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ProcessResult {
  int code = -1;  // -1: killed or did not exit by itself
  std::string out, err;
};

// Runs a program with the given arguments and environment changes (a value
// of nullptr unsets the variable). A run that takes longer than the time
// limit is killed: a scripted run must never hang.
inline ProcessResult RunProcess(const fs::path& program, const std::vector<std::string>& args,
                                const std::map<std::string, const char*>& env,
                                const fs::path& workDir, int seconds = 60) {
  // Both files are truncated on each run, so a later run in the same work directory replaces the
  // earlier run's output.
  const fs::path out = workDir / "stdout.txt", err = workDir / "stderr.txt";
  pid_t child = fork();
  // The environment changes are made after fork, so they reach only the child and leave the test
  // process's environment as it was.
  if (child == 0) {
    for (const auto& [name, value] : env) {
      if (value) setenv(name.c_str(), value, 1); else unsetenv(name.c_str());
    }
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, STDOUT_FILENO);
    dup2(e, STDERR_FILENO);
    // argv[0] is the program path. The strings stay valid because the child execs before anything
    // is destroyed, and const_cast only satisfies execv's char* signature.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stream flushes copied from
    // the test process.
    _exit(127);
  }
  ProcessResult result;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // With WNOHANG, waitpid returns 0 while the child still runs. At 20 ms a poll, a 60-second limit
  // allows about 3000 polls.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // The blocking wait reaps the killed child. Its status then reports a signal, so WIFEXITED
      // is false and code stays -1.
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
  result.out = Slurp(out);
  result.err = Slurp(err);
  return result;
}

// One journal line: its fields as decoded strings; numbers and truth values
// as written, arrays of strings as their items joined by ",".
using JournalEntry = std::map<std::string, std::string>;

namespace detail {

// Writes the code point as one to three UTF-8 bytes, for example 0xE9 gives 0xC3 (0xC0|3) then
// 0xA9 (0x80|0x29).
inline void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

inline std::string ParseString(const std::string& line, std::size_t& i) {
  std::string out;
  if (line.at(i) != '"') throw std::runtime_error("string expected: " + line);
  for (++i; line.at(i) != '"'; ++i) {
    if (line[i] != '\\') {
      out += line[i];
      continue;
    }
    char c = line.at(++i);
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      // i is on the 'u' and the four hex digits sit at i+1 to i+4. Adding 4 leaves i on the last
      // digit, and the loop's ++i steps past it.
      case 'u': AppendUtf8(out, static_cast<unsigned>(std::stoul(line.substr(i + 1, 4), nullptr, 16))); i += 4; break;
      default: out += c;
    }
  }
  ++i;
  return out;
}

}  // namespace detail

// Parsing starts at 1 to skip the opening brace. For example, {"event":"exit","code":0} gives
// event=exit and code=0.
inline JournalEntry ParseJournalLine(const std::string& line) {
  JournalEntry entry;
  std::size_t i = 1;
  while (i < line.size() && line[i] != '}') {
    std::string key = detail::ParseString(line, i);
    // Skips the ':' between key and value.
    ++i;  // ':'
    std::string value;
    if (line.at(i) == '"') {
      value = detail::ParseString(line, i);
    } else if (line[i] == '[') {
      // Array items are joined with commas: ["a","b"] gives "a,b", and [] gives an empty string.
      for (++i; line.at(i) != ']';) {
        if (line[i] == ',') { ++i; continue; }
        value += (value.empty() ? "" : ",") + detail::ParseString(line, i);
      }
      ++i;
    } else {
      // Numbers, true, false and null are kept as their raw text up to the next ',' or '}'.
      std::size_t end = line.find_first_of(",}", i);
      value = line.substr(i, end - i);
      i = end;
    }
    entry[key] = value;
    // A ',' leads to the next member. The while condition stops at '}'.
    if (line.at(i) == ',') ++i;
  }
  return entry;
}

// A missing file gives an empty vector, because getline fails at once.
inline std::vector<JournalEntry> ReadJournal(const fs::path& file) {
  std::vector<JournalEntry> entries;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) entries.push_back(ParseJournalLine(line));
  }
  return entries;
}

}  // namespace nox::e2e
