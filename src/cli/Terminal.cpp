// The terminal: printable text and the interrupt.
#include "cli/Terminal.h"

#include <unistd.h>

#include <csignal>

namespace kw::cli {

namespace {

volatile std::sig_atomic_t interrupts = 0;

extern "C" void OnSigInt(int) {
  interrupts = interrupts + 1;
  if (interrupts >= 2) _exit(130);
}

}  // namespace

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n' && c != '\t') || u == 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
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
  // SIGTERM and SIGHUP end a job as Ctrl-C does, so that the tree is closed on the way out.
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
}

bool Interrupted() { return interrupts > 0; }

}  // namespace kw::cli
