// Request text from the user's side: the command line, scripts and --send
// are written in the locale's character set (UTF-8 nearly everywhere),
// while the program's texts are Windows-1252, the set its symbols and
// pictures are drawn in. A request is converted command by command before
// it runs; the name of a file command stays the bytes given, since the
// system takes names as bytes. A character the program's set lacks refuses
// the whole request, so no label is made from half of one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace automation {

class Interpreter;

// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), as iconv
// names it. The C and POSIX locales, and a locale that is not installed,
// count as UTF-8: their plain ASCII is UTF-8 as it stands.
std::string localeCharset();
bool isUtf8Charset(const std::string& charset);

// Text in charset to UTF-8; nullopt with the reason when it is not valid there.
std::optional<std::string> toUtf8(std::string_view text, const std::string& charset, std::string* error);

// Text of bytes 0-127 only, the same in every character set (nothing to convert).
bool isPlainAscii(std::string_view text);

// A UTF-8 request in the program's character set, file names kept as they
// are. nullopt with the reason (the character named) when it cannot be.
std::optional<std::string> requestFromUtf8(const Interpreter& interpreter, std::string_view request,
                                           std::string* error);

// A request in charset in the program's character set.
std::optional<std::string> requestFromCharset(const Interpreter& interpreter, std::string_view request,
                                              const std::string& charset, std::string* error);

}  // namespace automation
