// Whole binary files for the packer: program images in, the ROM set's files out.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "romset_packer.h"

bool ReadBinaryFile(const std::string& path, size_t limit, std::vector<uint8_t>& data,
                    std::string& error) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) {
    error = path + ": " + (code ? code.message() : "not a regular file");
    return false;
  }
  const uintmax_t size = std::filesystem::file_size(path, code);
  if (!code && size > limit) {
    error =
        path + ": " + std::to_string(size) + " bytes; at most " + std::to_string(limit) + " fit";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || data.size() > limit) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& data,
                     std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
  if (out) out.flush();
  if (!out) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}
