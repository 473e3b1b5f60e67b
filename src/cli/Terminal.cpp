// The terminal: printable text and the interrupt.
#include "cli/Terminal.h"

#include <unistd.h>

#include <csignal>
#include <iostream>

#include "db/Database.h"

namespace kw::cli {

namespace {

volatile std::sig_atomic_t interrupts = 0;
// Set when a second interrupt came while a tree was being written: the program ends as soon as
// the write has ended (committed or rolled back), never in the middle of it.
volatile std::sig_atomic_t exitPending = 0;

extern "C" void OnSigInt(int) {
  interrupts = interrupts + 1;
  if (interrupts < 2) return;
  if (db::WriteInProgress()) {
    exitPending = 1;
    return;
  }
  _exit(130);
}

// Appends the code point as "\u{XXXX}".
void AppendCodePoint(std::string& out, char32_t code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u{";
  bool started = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    const unsigned digit = (code >> shift) & 0xF;
    if (digit == 0 && !started && shift > 12) continue;
    started = true;
    out += kHex[digit];
  }
  out += '}';
}

// The length of the UTF-8 sequence at text[i] that encodes a C1 control (U+0080..U+009F) or a
// character that changes the direction of text (U+061C, U+200E, U+200F, U+202A..U+202E,
// U+2066..U+2069), with its code point; 0 for anything else.
std::size_t ControlAt(std::string_view text, std::size_t i, char32_t& code) {
  auto byte = [&](std::size_t k) {
    return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
  };
  const unsigned b0 = byte(i), b1 = byte(i + 1), b2 = byte(i + 2);
  if (b0 == 0xC2 && b1 >= 0x80 && b1 <= 0x9F) {
    code = b1;
    return 2;
  }
  if (b0 == 0xD8 && b1 == 0x9C) {
    code = 0x061C;
    return 2;
  }
  if (b0 == 0xE2 && (b2 & 0xC0) == 0x80) {
    code = 0x2000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
    if (code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
        (code >= 0x2066 && code <= 0x2069)) {
      return 3;
    }
  }
  return 0;
}

}  // namespace

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    auto u = static_cast<unsigned char>(c);
    char32_t code = 0;
    if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else if (std::size_t length = u >= 0xC2 ? ControlAt(text, i, code) : 0; length > 0) {
      AppendCodePoint(out, code);
      i += length - 1;
    } else {
      out += c;
    }
  }
  return out;
}

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnSigInt;
  sigemptyset(&action.sa_mask);
  // SIGTERM and SIGHUP end a job as Ctrl-C does, so that the tree is closed on the way out. A
  // signal the program was started with ignored (nohup, a shell's background job) stays ignored.
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (sigaction(signo, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signo, &action, nullptr);
  }
}

bool Interrupted() { return interrupts > 0; }

void EndIfExitPending() {
  if (exitPending == 0 || db::WriteInProgress()) return;
  std::cerr << "kinweaver-cli: interrupted again while the tree was being written; the program "
               "ended once the tree was whole\n";
  std::cerr.flush();
  _exit(130);
}

}  // namespace kw::cli
