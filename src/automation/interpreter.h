// The bracketed command language: a request is a run of commands such as
// "[CODE128]", "[MESSAGE='ABC']" and "[BUILD/COPY]", each performing a menu
// action or setting one option. Keywords and prefixes match without regard to
// letter case; each command is accepted or refuses the request, and the
// commands after a refused one still run.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/controller.h"

namespace automation {

// 'quoted text' and decimal character codes to a string: "'AB' 13 10" is A,
// B, CR, LF. Outside quotes any non-digit ends a number and is dropped; a
// number of 255 or more keeps its low eight bits.
std::string DecodeCodeNotation(std::string_view value);

// Colour names of the colour commands (upper case, blanks removed); anything
// else is black.
core::Colour ColourByName(std::string_view name);

// The message for a file command whose name holds a NUL character, which is
// refused (the NUL shown as "\0").
std::string invalidFileNameText(std::string_view name);

class Interpreter {
 public:
  explicit Interpreter(app::Controller& controller);

  // Runs one request; returns true when any command refused it.
  bool ExecuteCommands(std::string_view request);

  // "[APPEXIT]" was received; the front end closes when the conversation ends.
  bool exitRequested() const { return exitRequested_; }
  // The client ended its conversation: true when the program is to close now,
  // without the save prompt (ConfigDirty is cleared).
  bool conversationEnded();

  // A keyword command: the action returns true when it refuses.
  using KeywordAction = std::function<bool()>;
  // A value command gets the value as received and the upper-cased key.
  using ValueAction = std::function<bool(const std::string& value, const std::string& key)>;
  using FileAction = std::function<bool(const std::string& fileName)>;

  // Further subsystems register their commands here; a keyword or prefix
  // registered again replaces the earlier action (minimum lengths stay).
  void addKeyword(std::string keyword, KeywordAction action);
  void addValueCommand(std::string prefix, std::size_t minLength, ValueAction action);
  void addFileCommand(std::string prefix, std::size_t minLength, FileAction action);

  // Whether a command (up to and including its "]") is run as a file
  // command, whose name goes to the system as it stands.
  bool isFileCommand(std::string_view command) const;

  // The prefixes of the value commands, in the order they are tried.
  std::vector<std::string> valueCommandPrefixes() const;
  // The keywords, in the order registered, and the file command prefixes.
  std::vector<std::string> keywords() const;
  std::vector<std::string> fileCommandPrefixes() const;

  // Keywords the runner accepts but that do nothing without a window.
  static const std::vector<std::string>& windowOnlyKeywords();

 private:
  // The program's own commands are tables made at compile time (see
  // interpreter.cpp); what is registered at run time comes on top.
  struct Spine;
  struct ValueEntry {
    std::string prefix;
    std::size_t minLength;
    ValueAction action;
  };
  struct FileEntry {
    std::string prefix;
    std::size_t minLength;
    FileAction action;
  };
  // A value command registered again under a prefix of the tables: its
  // place in the table, and the action that replaces the table's.
  struct ValueOverride {
    std::size_t index;
    ValueAction action;
  };
  bool runValueCommand(const std::string& command, const std::string& key, bool& refused);
  bool runFileCommand(const std::string& command, const std::string& key, bool& refused);

  app::Controller& c_;
  // Few (the file session's): looked up one by one.
  std::vector<std::pair<std::string, KeywordAction>> keywords_;
  std::vector<ValueOverride> valueOverrides_;
  std::vector<ValueEntry> values_;  // tried after the table's, in this order
  std::vector<FileEntry> files_;
  bool exitRequested_ = false;
};

}  // namespace automation
