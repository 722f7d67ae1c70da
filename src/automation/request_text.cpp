#include "automation/request_text.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "automation/interpreter.h"
#include "core/codepage.h"

namespace automation {

namespace {

std::string hexByte(unsigned char b) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", b);
  return text;
}

std::string codePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

// The next character of UTF-8 text at i: its value and length; 0 length
// when the bytes there are no UTF-8 (overlong forms and surrogates included).
std::size_t decodeOne(std::string_view s, std::size_t i, char32_t& c) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    c = b;
    return 1;
  }
  std::size_t len = 0;
  char32_t min = 0;
  if ((b & 0xE0) == 0xC0) {
    len = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, c = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return len;
}

bool convertPart(std::string_view part, std::size_t offset, std::string& out, std::string* error) {
  for (std::size_t i = 0; i < part.size();) {
    char32_t c = 0;
    const std::size_t len = decodeOne(part, i, c);
    if (len == 0) {
      if (error)
        *error = "the text is not UTF-8 (byte " + hexByte(static_cast<unsigned char>(part[i])) + " at offset " +
                 std::to_string(offset + i) + ")";
      return false;
    }
    const int code = core::unicodeToWindows1252(c);
    if (code < 0) {
      if (error)
        *error = "\"" + std::string(part.substr(i, len)) + "\" (" + codePoint(c) +
                 ") is not in the program's character set (Windows-1252)";
      return false;
    }
    out += static_cast<char>(code);
    i += len;
  }
  return true;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string localeCharset() {
  // Asked of the environment and put back: the program itself runs in the
  // C locale, whose upper-casing the command keys rely on.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  std::string charset = "UTF-8";
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* name = ::nl_langinfo(CODESET);
    if (name != nullptr && *name != '\0' && std::string_view(name) != "ANSI_X3.4-1968") charset = name;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return charset;
}

bool isPlainAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool isUtf8Charset(const std::string& charset) {
  std::string plain;
  for (char c : charset)
    if (c != '-' && c != '_') plain += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return plain == "UTF8";
}

std::optional<std::string> toUtf8(std::string_view text, const std::string& charset, std::string* error) {
  if (isUtf8Charset(charset)) return std::string(text);
  iconv_t cd = ::iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    if (error) *error = "the locale's character set " + charset + " cannot be converted";
    return std::nullopt;
  }
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* to = out.data();
  std::size_t toLeft = out.size();
  const std::size_t r = ::iconv(cd, &in, &inLeft, &to, &toLeft);
  ::iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) {
    if (error)
      *error = "the text is not " + charset + " (byte " +
               hexByte(static_cast<unsigned char>(text[text.size() - inLeft])) + " at offset " +
               std::to_string(text.size() - inLeft) + ")";
    return std::nullopt;
  }
  out.resize(out.size() - toLeft);
  return out;
}

namespace {

// Split as ExecuteCommands splits: the "]" and the blanks trimmed are
// ASCII, which UTF-8 (and every character set a locale may use) never uses
// inside another character, so the commands are the same before and after.
std::optional<std::string> convertRequest(const Interpreter& interpreter, std::string_view request,
                                          const std::string& charset, std::string* error) {
  const bool utf8 = isUtf8Charset(charset);
  std::string out;
  out.reserve(request.size());
  std::size_t i = 0;
  while (i < request.size()) {
    std::size_t start = i;
    while (start < request.size() && blank(request[start])) ++start;
    out.append(request.substr(i, start - i));
    if (start == request.size()) break;
    const std::size_t close = request.find(']', start);
    const std::size_t end = close == std::string_view::npos ? request.size() : close + 1;
    const std::string_view command = request.substr(start, end - start);
    // Told apart as the interpreter will see it (its lengths are in the
    // program's bytes); a name the program's set cannot hold is a file
    // command's all the same.
    std::string converted;
    std::string reason;
    bool ok = false;
    if (utf8) {
      ok = convertPart(command, start, converted, &reason);
    } else if (const auto text = toUtf8(command, charset, &reason)) {
      ok = convertPart(*text, start, converted, &reason);
    }
    const bool fileCommand =
        close != std::string_view::npos && interpreter.isFileCommand(ok ? std::string_view(converted) : command);
    if (fileCommand) {
      out.append(command);  // the name stays as the system knows it
    } else if (ok) {
      out += converted;
    } else {
      if (error) *error = reason;
      return std::nullopt;
    }
    i = end;
  }
  return out;
}

}  // namespace

std::optional<std::string> requestFromUtf8(const Interpreter& interpreter, std::string_view request,
                                           std::string* error) {
  return convertRequest(interpreter, request, "UTF-8", error);
}

std::optional<std::string> requestFromCharset(const Interpreter& interpreter, std::string_view request,
                                              const std::string& charset, std::string* error) {
  return convertRequest(interpreter, request, charset, error);
}

}  // namespace automation
