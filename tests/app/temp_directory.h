// A fresh directory under the system's temporary directory, removed with everything in it at
// the end of the test; ProgramDirectory is pointed at it while the object lives.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "support/programs.h"

class TempDirectory {
 public:
  // The program directory is written the system's way: with backslashes on Windows.
  TempDirectory() {
    path_ = NewDirectory();
    kept_ = ProgramDirectory;
    ProgramDirectory = (path_ / "").string();
  }
  ~TempDirectory() {
    ProgramDirectory = kept_;
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  std::filesystem::path File(const std::string& name) const { return path_ / name; }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<uint8_t> Read(const std::string& name) const { return ReadFileBytes(File(name)); }

  // No write permission for anyone (on Windows, the read-only attribute).
  void MakeReadOnly(const std::string& name) const {
    std::error_code error;
    std::filesystem::permissions(File(name), std::filesystem::perms(0444), error);
    if (error) ADD_FAILURE() << "cannot make " << name << " read-only: " << error.message();
  }

  // The names in the directory, to see that nothing was left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  // kova-test-N with a random N, tried until the name is new, so that test programs running
  // at the same time never share a directory.
  static std::filesystem::path NewDirectory() {
    std::random_device device;
    std::mt19937_64 random(device() ^ std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path path =
          std::filesystem::temp_directory_path() / ("kova-test-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(path, error)) return path;
    }
    ADD_FAILURE() << "no new directory under " << std::filesystem::temp_directory_path();
    return {};
  }

  std::filesystem::path path_;
  std::string kept_;
};
