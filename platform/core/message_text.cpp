// One-line messages on standard error, and text from outside quoted for them.
#include "core/message_text.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kMaxCharacters = 80;

const char* programName = "";  // none given: messages without a name

// The length of the UTF-8 sequence starting at `at` (2 to 4), or 0 where the bytes there are no
// well-formed sequence of a character other than a control character.
size_t Utf8Length(std::string_view text, size_t at) {
  struct Form {
    unsigned leadLow, leadHigh;
    size_t length;
    unsigned secondLow, secondHigh;  // the later bytes are all 0x80 to 0xBF
  };
  static constexpr Form kForms[] = {
      {0xC2, 0xC2, 2, 0xA0, 0xBF},  // U+0080 to U+009F are control characters
      {0xC3, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
      {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F},  // no surrogates
      {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
      {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},  // nothing beyond U+10FFFF
  };
  auto byte = [&](size_t i) -> unsigned {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
  };
  for (const Form& form : kForms) {
    if (byte(0) < form.leadLow || byte(0) > form.leadHigh) continue;
    if (byte(1) < form.secondLow || byte(1) > form.secondHigh) return 0;
    for (size_t i = 2; i < form.length; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return form.length;
  }
  return 0;
}

// The character of the well-formed UTF-8 sequence of `length` bytes at `at`.
char32_t Decoded(std::string_view text, size_t at, size_t length) {
  static constexpr unsigned kLeadBits[] = {0, 0, 0x1F, 0x0F, 0x07};
  char32_t character = static_cast<unsigned char>(text[at]) & kLeadBits[length];
  for (size_t i = 1; i < length; ++i) {
    character = (character << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  }
  return character;
}

// Characters that show nothing yet change what a terminal shows: the byte order mark, the marks
// and embeddings that turn text right to left, and the line and paragraph separators.
bool Unseen(char32_t character) {
  return character == 0xFEFF || character == 0x200E || character == 0x200F ||
         (character >= 0x202A && character <= 0x202E) ||
         (character >= 0x2066 && character <= 0x2069) || character == 0x2028 || character == 0x2029;
}

// Writes `text`, UTF-8, to `stream`: its bytes, or on a Windows console its characters, since a
// console shows bytes by its code page, which not every console lets a program set to UTF-8.
void WriteText(std::FILE* stream, const std::string& text) {
#ifdef _WIN32
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  int length = static_cast<int>(text.size());
  int wideLength = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (GetConsoleMode(handle, &mode) && wideLength > 0) {
    std::wstring wide(static_cast<size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), wideLength);
    std::fflush(stream);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
#endif
  std::fputs(text.c_str(), stream);
}

}  // namespace

std::string QuotedForMessage(std::string_view text) {
  std::string quoted = "\"";
  size_t at = 0;
  for (size_t characters = 0; at < text.size() && characters < kMaxCharacters; ++characters) {
    unsigned char c = static_cast<unsigned char>(text[at]);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c >= 0x20 && c < 0x7F) {
      quoted += static_cast<char>(c);
    } else if (size_t length = Utf8Length(text, at); length > 0) {
      if (char32_t character = Decoded(text, at, length); Unseen(character)) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(character));
        quoted += escaped;
      } else {
        quoted.append(text.substr(at, length));
      }
      at += length;
      continue;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      quoted += escaped;
    }
    ++at;
  }
  quoted += '"';
  if (at < text.size()) quoted += "...";
  return quoted;
}

void SetProgramName(const char* name) { programName = name; }

void WriteMessage(const std::string& text) {
  std::string line = *programName != '\0' ? std::string(programName) + ": " : std::string();
  WriteText(stderr, line + text + "\n");
}

int WriteDisplayFailure(const std::string& reason) {
  WriteMessage("cannot open the display: " + reason);
  return 1;
}

int WriteToStandardOutput(const std::string& text, const char* what) {
  bool written = std::fputs(text.c_str(), stdout) >= 0;
  if (std::fflush(stdout) != 0 || !written || std::ferror(stdout) != 0) {
    WriteMessage(std::string("cannot write the ") + what + ": " + std::strerror(errno));
    return 1;
  }
  return 0;
}
