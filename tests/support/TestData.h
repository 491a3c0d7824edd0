/*
 * Reads named files from the test data folder fixed at build time and splits tab-separated tables
 * into rows of fields. It also converts between hex text and bytes. ReadTable builds on ReadFile,
 * which builds on Path. A missing file or hex text of odd length throws std::runtime_error.
 */
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestData {

inline std::string Path(const std::string& name) {
  return std::string(ZELMORA_TEST_DATA_DIR) + "/" + name;
}

inline std::string ReadFile(const std::string& name) {
  // Binary mode returns the bytes unchanged, with no newline translation.
  std::ifstream in(Path(name), std::ios::binary);
  if (!in) throw std::runtime_error("missing test data file " + Path(name));
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// The rows of a tab-separated file, skipping empty lines and lines that start with '#'.
inline std::vector<std::vector<std::string>> ReadTable(const std::string& name) {
  std::istringstream in(ReadFile(name));
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    // Dropping a trailing CR makes files with CR LF endings give the same fields as files with LF
    // endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Each tab ends one field, and the text after the last tab is the final field. So "a", tab,
    // tab, "b" gives "a", an empty field and "b", and a trailing tab gives an empty last field.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    rows.push_back(std::move(fields));
  }
  return rows;
}

inline std::string FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) throw std::runtime_error("odd hex length: " + hex);
  std::string out(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return out;
}

inline std::string ToHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Reading each byte as unsigned keeps both nibble indexes in 0 to 15; the byte 0xAB gives "ab".
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace TestData
