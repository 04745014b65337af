#include "platform/driver_created_file.h"

#include <filesystem>
#include <system_error>

#include "platform/odbc_connection_string.h"

namespace rovenna {
namespace {

// As many links as the system follows in one name.
constexpr int kMostLinks = 40;

// The path that `name` ends at once its symbolic links are followed, each
// relative one from its own folder; "" when the links do not end.
std::filesystem::path FinalPath(std::filesystem::path name) {
  std::error_code ec;
  for (int links = 0; links <= kMostLinks; ++links) {
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(name, ec))) return name;
    const std::filesystem::path target = std::filesystem::read_symlink(name, ec);
    if (ec) return {};
    name = target.is_absolute() ? target : name.parent_path() / target;
  }
  return {};
}

}  // namespace

bool IsEmptyFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec;
}

DriverCreatedFile::DriverCreatedFile(const std::string& connection) {
  const std::string database = DatabaseOfConnection(connection);
  if (database.empty()) return;
  const std::filesystem::path final_path = FinalPath(database);
  std::error_code ec;
  if (!final_path.empty() &&
      std::filesystem::symlink_status(final_path, ec).type() == std::filesystem::file_type::not_found) {
    path_ = final_path.string();
  }
}

void DriverCreatedFile::RemoveIfEmpty() const {
  if (path_.empty() || !IsEmptyFile(path_)) return;
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

}  // namespace rovenna
