// The layers point one way: windows -> app -> string_encryption -> platform. This test
// reads the #include lines of the sources and fails on every include that points the
// wrong way, naming the file, the line and the rule it breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Headers of the desktop framework (Qt): <QString>, <QtWidgets/QWidget>, <qdrawutil.h>.
const char* const kQtHeaders = R"(^(Qt[A-Za-z]*/.*|Q[A-Za-z0-9]+|q[a-z0-9_]+\.h)$)";

// How far a rule looks: at the file's own include lines only, or also at the include
// lines of every project header it reaches (so that a library file cannot get Qt in
// through a header of the layer below).
enum class Reach { Direct, ThroughProjectHeaders };

// One row per rule: the files of `folder` must not include a header whose path matches
// `forbidden`. A project header is matched by its path from the source root
// ("app/App.h"), any other header by its name as written ("QString", "openssl/evp.h").
// Keeping another library behind the layer that wraps it (OpenSSL behind platform/crypto,
// say) is one more row.
struct IncludeRule {
  const char* folder;
  const char* forbidden;
  Reach reach;
  const char* says;
};

const IncludeRule kIncludeRules[] = {
    {"string_encryption/", kQtHeaders, Reach::ThroughProjectHeaders,
     "string_encryption includes no Qt header"},
    {"string_encryption/", R"(^(app|windows)/.*)", Reach::Direct,
     "string_encryption includes nothing of app/ or windows/"},
    {"string_encryption/", R"(^openssl/.*)", Reach::ThroughProjectHeaders,
     "string_encryption includes no OpenSSL header: platform/crypto wraps it"},
    {"platform/", R"(^(string_encryption|app|windows)/.*)", Reach::Direct,
     "platform includes nothing of string_encryption/, app/ or windows/"},
};

struct IncludeLine {
  int line;
  std::string written;  // as between the quotes or angle brackets
  std::string path;     // from the source root for a project header, else as written
  bool inProject;
};

struct SourceFile {
  std::vector<IncludeLine> includes;
  std::string text;
};

// Every C++ source of the tree under `root`, keyed by its path from the root.
class SourceTree {
 public:
  explicit SourceTree(fs::path root) : root_(std::move(root)) {
    static const std::set<std::string> kExtensions = {".h", ".hpp", ".cpp", ".cc"};
    for (auto it = fs::recursive_directory_iterator(root_); it != fs::end(it); ++it) {
      const std::string name = it->path().filename().string();
      if (it->is_directory() && (name == "build" || name.starts_with("."))) {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file() && kExtensions.contains(it->path().extension().string())) {
        files_[fs::relative(it->path(), root_).generic_string()] = Read(it->path());
      }
    }
  }

  const fs::path& Root() const { return root_; }
  const std::map<std::string, SourceFile>& Files() const { return files_; }

 private:
  SourceFile Read(const fs::path& file) const {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::ifstream in(file, std::ios::binary);
    SourceFile source;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      source.text += line + '\n';
      std::smatch m;
      if (line.find("include") == std::string::npos || !std::regex_search(line, m, kInclude)) {
        continue;
      }
      IncludeLine include{number, m[2], m[2], false};
      // A quoted name is looked for beside the file first; both forms then look in the
      // source root, which every target has on its include path.
      std::vector<fs::path> places;
      if (m[1] == "\"") places.push_back(file.parent_path() / include.written);
      places.push_back(root_ / include.written);
      for (const fs::path& place : places) {
        if (fs::is_regular_file(place)) {
          include.path = fs::relative(fs::weakly_canonical(place), root_).generic_string();
          include.inProject = true;
          break;
        }
      }
      source.includes.push_back(include);
    }
    return source;
  }

  fs::path root_;
  std::map<std::string, SourceFile> files_;
};

struct Violation {
  std::string file;
  int line;
  std::string message;
};

// What of `include` matches `forbidden`: the header itself, or (reaching further) one that a
// project header includes: "<QString>", "\"app/App.h\"", "<QString> through platform/x/X.h:3".
std::string FindForbidden(const SourceTree& tree, const IncludeLine& include,
                          const std::regex& forbidden, Reach reach,
                          std::set<std::string>& visited) {
  if (std::regex_match(include.path, forbidden)) {
    return include.inProject ? "\"" + include.path + "\"" : "<" + include.written + ">";
  }
  if (reach == Reach::Direct || !include.inProject || !visited.insert(include.path).second) {
    return "";
  }
  const auto header = tree.Files().find(include.path);
  if (header == tree.Files().end()) return "";
  for (const IncludeLine& next : header->second.includes) {
    const std::string found = FindForbidden(tree, next, forbidden, reach, visited);
    if (found.empty()) continue;
    // Name the header that lets it in, the one nearest to the forbidden include.
    if (found.find(" through ") != std::string::npos) return found;
    return found + " through " + include.path + ":" + std::to_string(next.line);
  }
  return "";
}

std::vector<Violation> CheckIncludes(const SourceTree& tree) {
  std::vector<Violation> violations;
  for (const IncludeRule& rule : kIncludeRules) {
    const std::regex forbidden(rule.forbidden);
    for (const auto& [file, source] : tree.Files()) {
      if (!file.starts_with(rule.folder)) continue;
      for (const IncludeLine& include : source.includes) {
        std::set<std::string> visited;
        const std::string found = FindForbidden(tree, include, forbidden, rule.reach, visited);
        if (!found.empty()) {
          violations.push_back({file, include.line, "includes " + found + ": " + rule.says});
        }
      }
    }
  }
  return violations;
}

// What "the framework names nothing of the program" can check from the text: no word of
// the product's name (its title, settings names, build switches), and none of the types
// and namespaces that the program's own layers declare in their headers, in code,
// comments or strings alike. The include rules above already keep the framework from
// including the program; this catches forward declarations and copied names. It cannot
// see behaviour made for the program under a neutral name.
const char* const kFramework = "platform/framework/";
const char* const kProgramFolders[] = {"string_encryption/", "app/", "windows/"};
const char* const kProductName = "zelmora";

std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::vector<Violation> CheckFrameworkNames(const SourceTree& tree) {
  // A namespace is only used qualified or reopened, so "Settings::" and "namespace
  // Settings" name the program's Settings where a member function Settings() does not.
  static const std::regex kDeclaration(R"(^\s*(class|struct|enum class|enum|namespace)\s+(\w+))");
  std::map<std::string, std::regex> uses;  // program name -> its uses
  for (const auto& [file, source] : tree.Files()) {
    const bool ofProgram = std::ranges::any_of(
        kProgramFolders, [&](const char* folder) { return file.starts_with(folder); });
    if (!ofProgram || !file.ends_with(".h")) continue;
    std::istringstream lines(source.text);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, kDeclaration)) continue;
      const std::string name = m[2];
      uses.try_emplace(name, m[1] == "namespace"
                                 ? R"(\b)" + name + R"(::|\bnamespace\s+)" + name + R"(\b)"
                                 : R"(\b)" + name + R"(\b)");
    }
  }
  uses.try_emplace(kProductName, kProductName, std::regex::icase);

  std::vector<Violation> violations;
  for (const auto& [file, source] : tree.Files()) {
    if (!file.starts_with(kFramework)) continue;
    const std::string folded = Lower(source.text);
    for (const auto& [name, pattern] : uses) {
      // A plain search first: the standard regex is slow, the more so in a debug build.
      if (folded.find(Lower(name)) == std::string::npos) continue;
      std::istringstream lines(source.text);
      int number = 0;
      for (std::string line; std::getline(lines, line);) {
        ++number;
        if (std::regex_search(line, pattern)) {
          violations.push_back(
              {file, number, "names \"" + name + "\": the framework names nothing of the program"});
        }
      }
    }
  }
  return violations;
}

void Report(const SourceTree& tree, const std::vector<Violation>& violations) {
  for (const Violation& v : violations) {
    ADD_FAILURE_AT((tree.Root() / v.file).string().c_str(), v.line)
        << v.file << ":" << v.line << ": " << v.message;
  }
}

TEST(Layers, NoIncludePointsTheWrongWay) {
  const SourceTree tree(ZELMORA_SOURCE_DIR);
  ASSERT_TRUE(tree.Files().contains("string_encryption/StringEncryption.h"))
      << "no sources under " << ZELMORA_SOURCE_DIR;
  Report(tree, CheckIncludes(tree));
}

TEST(Layers, TheFrameworkNamesNothingOfTheProgram) {
  const SourceTree tree(ZELMORA_SOURCE_DIR);
  ASSERT_TRUE(tree.Files().contains("platform/framework/Application.h"))
      << "no sources under " << ZELMORA_SOURCE_DIR;
  Report(tree, CheckFrameworkNames(tree));
}

// The checks themselves, on a small tree made for the purpose: each wrong include and each
// program name is found, at its line, and nothing is reported for the right ones.
class LayerChecks : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("layer-checks-" + std::to_string(std::random_device()()));
    fs::remove_all(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& file, const std::string& text) {
    fs::create_directories((root_ / file).parent_path());
    std::ofstream(root_ / file) << text;
  }

  static std::vector<std::string> Where(const std::vector<Violation>& violations) {
    std::vector<std::string> where;
    for (const Violation& v : violations) where.push_back(v.file + ":" + std::to_string(v.line));
    return where;
  }

  fs::path root_;
};

TEST_F(LayerChecks, FindEachWrongIncludeDirectOrThroughAHeader) {
  Write("app/App.h", "#pragma once\nclass App {};\n");
  Write("windows/winX.h", "#pragma once\n");
  Write("platform/framework/Quiet.h", "#pragma once\n#include <string>\n");
  Write("platform/framework/Loud.h", "#pragma once\n#include <QString>\n");
  Write("platform/framework/Louder.h", "#pragma once\n#include \"platform/framework/Loud.h\"\n");
  Write("platform/base64/Base64.cpp", "#include <vector>\n#include \"app/App.h\"\n");
  Write("platform/crypto/Crypto.cpp", "#  include <windows/winX.h>\n");
  Write("string_encryption/Ok.cpp", "#include \"platform/framework/Quiet.h\"\n#include <vector>\n");
  Write("string_encryption/A.cpp", "#include \"platform/framework/Louder.h\"\n");
  Write("string_encryption/B.cpp", "// two\n#include <QtCore/qglobal.h>\n");
  Write("string_encryption/C.cpp", "\n\n#include \"../app/App.h\"\n");
  Write("string_encryption/D.h", "#include <qdrawutil.h>\n");

  const auto violations = CheckIncludes(SourceTree(root_));
  EXPECT_EQ(
      Where(violations),
      (std::vector<std::string>{"string_encryption/A.cpp:1", "string_encryption/B.cpp:2",
                                "string_encryption/D.h:1", "string_encryption/C.cpp:3",
                                "platform/base64/Base64.cpp:2", "platform/crypto/Crypto.cpp:1"}));
  ASSERT_FALSE(violations.empty());
  EXPECT_EQ(violations[0].message,
            "includes <QString> through platform/framework/Loud.h:2: string_encryption includes "
            "no Qt header");
}

TEST_F(LayerChecks, KeepOpensslBehindTheCryptoService) {
  Write("platform/crypto/Crypto.h", "#pragma once\n#include <string>\n");
  Write("platform/crypto/Crypto.cpp", "#include <openssl/evp.h>\n");
  Write("platform/crypto/Leaky.h", "#pragma once\n#include <openssl/crypto.h>\n");
  Write("string_encryption/Ok.cpp", "#include \"platform/crypto/Crypto.h\"\n");
  Write("string_encryption/A.cpp", "#include <openssl/crypto.h>\n");
  Write("string_encryption/B.cpp", "\n#include \"platform/crypto/Leaky.h\"\n");

  const auto violations = CheckIncludes(SourceTree(root_));
  EXPECT_EQ(Where(violations),
            (std::vector<std::string>{"string_encryption/A.cpp:1", "string_encryption/B.cpp:2"}));
  ASSERT_EQ(violations.size(), 2u);
  EXPECT_EQ(violations[1].message,
            "includes <openssl/crypto.h> through platform/crypto/Leaky.h:2: string_encryption "
            "includes no OpenSSL header: platform/crypto wraps it");
}

TEST_F(LayerChecks, FindTheProgramsNamesInTheFramework) {
  Write("app/Settings.h", "#pragma once\nnamespace Settings {\nint Width();\n}\n");
  Write("windows/winEncryption.h", "#pragma once\nclass winEncryption {};\n");
  Write("platform/framework/Window.h",
        "struct WindowSettings {};\nWindowSettings Settings();\nclass winEncryptionLike {};\n");
  Write("platform/framework/Bad.cpp",
        "class winEncryption;\nint w = Settings::Width();\n"
        "// shown by Zelmora\nconst char* k = \"ZELMORA_TITLE\";\n");

  EXPECT_EQ(
      Where(CheckFrameworkNames(SourceTree(root_))),
      (std::vector<std::string>{"platform/framework/Bad.cpp:2", "platform/framework/Bad.cpp:1",
                                "platform/framework/Bad.cpp:3", "platform/framework/Bad.cpp:4"}));
}

}  // namespace
