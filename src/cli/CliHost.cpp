// The command-line host.
#include "cli/CliHost.h"

#include <unistd.h>

#include <csignal>
#include <ostream>

namespace kw::cli {

namespace {

// Signals seen so far; volatile sig_atomic_t so the handler can write it and the main code read
// it.
volatile std::sig_atomic_t interrupts = 0;

// The first signal is only counted, for DoEvents to act on; the second calls _exit(130) at once,
// skipping destructors and atexit handlers.
extern "C" void OnSigInt(int) {
  interrupts = interrupts + 1;
  if (interrupts >= 2) _exit(130);
}

// Message texts carry CR LF line breaks; a terminal wants LF.
std::string PlainLines(const std::string& text) {
  // Drops only a CR followed by LF: "a\r\nb" becomes "a\nb", while a lone CR stays.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    // Bytes below 0x20 other than LF and tab, and DEL, become \x with two upper-case hex digits
    // (ESC is "\x1B"); bytes from 0x80 up pass unchanged.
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

// Progress lines are drawn only when standard error is a terminal.
CliHost::CliHost(std::ostream& err) : err_(err), tty_(isatty(STDERR_FILENO) != 0) {}

void CliHost::InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnSigInt;
  sigemptyset(&action.sa_mask);
  // SIGTERM and SIGHUP end a job as Ctrl-C does, so that the tree is closed on the way out.
  for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaction(signo, &action, nullptr);
}

bool CliHost::Interrupted() { return interrupts > 0; }

// The progress line is cleared first, so the message starts at the left of a clean line.
ui::Answer CliHost::MsgBox(const std::string& text, int style, const std::string& title) {
  EndProgress();
  int icon = style & ui::mb::kIconMask;
  if (icon == ui::mb::Exclamation || icon == ui::mb::Critical) ++Failures;
  err_ << (title.empty() ? "" : Printable(title) + ": ") << Printable(PlainLines(text));
  ui::Answer answer = ui::Answer::OK;
  // An OK-only box answers OK and prints no answer; any other answers Yes after an interrupt, else
  // what the Answer callback gives, else No.
  if ((style & ui::mb::kButtonMask) != ui::mb::OKOnly) {
    // After Ctrl-C the question is the job's "really cancel?"; otherwise the command's answer.
    answer = Interrupted() ? ui::Answer::Yes
             : Answer      ? Answer(text, style, title)
                           : ui::Answer::No;
    err_ << " -> " << (answer == ui::Answer::Yes ? "Yes" : answer == ui::Answer::OK ? "OK" : "No");
  }
  err_ << "\n";
  err_.flush();
  return answer;
}

void CliHost::ShowModal(ui::Form& form) {
  // The previous progress window is saved and restored, so a modal window opened from a job's
  // window hands progress back to it afterwards.
  ui::Form* previous = progressForm_;
  progressForm_ = &form;
  auto it = Drivers.find(form.Name());
  if (it != Drivers.end()) it->second(form);
  // A window its script leaves open, or one with no script, is hidden here, so control always
  // returns to the caller.
  if (form.IsVisible()) form.Hide();
  EndProgress();
  progressForm_ = previous;
}

void CliHost::Show(ui::Form& form) { progressForm_ = &form; }

// Only the window now shown for progress clears the line; hiding another leaves it.
void CliHost::Hide(ui::Form& form) {
  if (progressForm_ == &form) {
    EndProgress();
    progressForm_ = nullptr;
  }
}

void CliHost::DoEvents() {
  // interruptHandled_ makes OnInterrupt run once per program; later calls go on to draw progress
  // again.
  if (Interrupted() && !interruptHandled_) {
    interruptHandled_ = true;
    EndProgress();
    if (OnInterrupt) OnInterrupt();
    return;
  }
  if (tty_) ShowProgress();
}

void CliHost::ShowProgress() {
  auto now = std::chrono::steady_clock::now();
  // Redraws at most every 100 ms, and only while a window is shown.
  if (now - lastProgress_ < std::chrono::milliseconds(100) || !progressForm_) return;
  lastProgress_ = now;
  std::string line;
  for (ui::Control* c : progressForm_->Controls()) {
    // The caption of the last control named FileInfo or ProgressText is used.
    if (c->Name() == "FileInfo" || c->Name() == "ProgressText") line = c->Caption();
  }
  if (line.empty()) return;
  std::string padded = "\r" + line;
  // Trailing spaces cover a longer earlier line: after 12 characters, an 8-character line gets 4
  // spaces.
  if (line.size() < progressWidth_) padded += std::string(progressWidth_ - line.size(), ' ');
  progressWidth_ = line.size();
  err_ << padded;
  err_.flush();
}

void CliHost::EndProgress() {
  if (progressWidth_ == 0) return;
  // Overwrites the line with spaces and returns the cursor, leaving the terminal as before.
  err_ << "\r" << std::string(progressWidth_, ' ') << "\r";
  err_.flush();
  progressWidth_ = 0;
}

std::optional<std::string> CliHost::ShowOpen(const ui::FileRequest&) {
  // With no path queued the dialog returns no path.
  if (Files.empty()) return std::nullopt;
  std::string path = Files.front();
  Files.pop_front();
  return path;
}

std::optional<long> CliHost::ShowColor(long) {
  if (Colours.empty()) return std::nullopt;
  long colour = Colours.front();
  Colours.pop_front();
  return colour;
}

std::string CliHost::GetSetting(const std::string& app, const std::string& section,
                                const std::string& key, const std::string& fallback) {
  // Settings live only in this host's map, keyed "app/section/key", and are lost with it.
  auto it = settings_.find(app + "/" + section + "/" + key);
  return it == settings_.end() ? fallback : it->second;
}

void CliHost::SaveSetting(const std::string& app, const std::string& section,
                          const std::string& key, const std::string& value) {
  settings_[app + "/" + section + "/" + key] = value;
}

void CliHost::EndProgram() {
  Ended = true;
  EndProgress();
  // Throws ui::ProgramEnded, after the flag is set and the progress line cleared.
  throw ui::ProgramEnded{};
}

}  // namespace kw::cli
