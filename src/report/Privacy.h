// STUB until the privacy module lands.
#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
namespace kw::db { struct Tree; }
namespace kw::report {
class Living {
 public:
  bool Contains(long long) const { return false; }
  std::size_t Count() const { return 0; }
};
inline Living FindLiving(db::Tree&, int) { return {}; }
inline int CurrentYear() { return 2026; }
struct PrivacyFinding { std::string file; long long rin = 0; std::string text; };
class PrivacyAudit {
 public:
  PrivacyAudit(db::Tree&, const Living&) {}
  std::optional<PrivacyFinding> ScanFiles(const std::filesystem::path&, const std::vector<std::string>& files) { n_ = static_cast<long long>(files.size()); return {}; }
  long long FilesScanned() const { return n_; }
 private:
  long long n_ = 0;
};
inline std::string PrivacySummary(std::size_t living, std::size_t found, long long files) {
  return "privacy: " + std::to_string(living) + " living people withheld, " + std::to_string(found) + " found in " + std::to_string(files) + " files";
}
}
