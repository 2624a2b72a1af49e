#include "ZtAppClasses/ZtMessageCodes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZtAppClasses/ZtMessage.h"
#include "support/ZtTestKit.h"

namespace ztmessagecodes_test {

// The one code that the protocol gives two meanings: the automatic guide that
// the GUI asks the library for, and the guide window a guide asks the GUI for.
const std::vector<std::string> kSharedCode = {"MCGuideAuto", "MCCreateGuideWindow"};

struct Block {
  long first;
  long last;
};

struct Code {
  std::string name;
  long value;
  size_t owner;
};

struct Owner {
  std::string name;
  std::vector<Block> blocks;
};

// The code table as the header writes it: "// Owner: <name>; codes a-b, c-d"
// opens an owner's group, "inline constexpr long <Name> = <value>;" is a code.
struct Table {
  std::vector<Owner> owners;
  std::vector<Code> codes;
  std::vector<std::string> problems;
};

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<Block> ReadBlocks(const std::string& list, std::vector<std::string>& problems) {
  std::vector<Block> blocks;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    item = Trim(item);
    const size_t dash = item.find('-', 1);
    char* end = nullptr;
    const long first = std::strtol(item.c_str(), &end, 10);
    const long last = dash == std::string::npos ? first : std::strtol(item.c_str() + dash + 1, &end, 10);
    if (item.empty() || *end != '\0' || last < first) {
      problems.push_back("unreadable block \"" + item + "\"");
      continue;
    }
    blocks.push_back({first, last});
  }
  return blocks;
}

Table ReadTable(const std::string& text) {
  Table table;
  std::stringstream in(text);
  std::string line;
  const std::string ownerMark = "// Owner: ";
  const std::string codeMark = "inline constexpr long ";
  while (std::getline(in, line)) {
    if (line.rfind(ownerMark, 0) == 0) {
      const std::string rest = line.substr(ownerMark.size());
      const size_t codes = rest.find("; codes ");
      if (codes == std::string::npos) {
        table.problems.push_back("owner line without codes: " + line);
        continue;
      }
      table.owners.push_back({rest.substr(0, codes), ReadBlocks(rest.substr(codes + 8), table.problems)});
    } else if (line.find("constexpr") != std::string::npos) {
      const size_t equals = line.find(" = ");
      const size_t semicolon = line.find(';');
      if (line.rfind(codeMark, 0) != 0 || equals == std::string::npos || semicolon == std::string::npos) {
        table.problems.push_back("not a code line: " + line);
        continue;
      }
      if (table.owners.empty()) {
        table.problems.push_back("code before any owner: " + line);
        continue;
      }
      const std::string name = line.substr(codeMark.size(), equals - codeMark.size());
      const long value = std::strtol(line.c_str() + equals + 3, nullptr, 10);
      table.codes.push_back({name, value, table.owners.size() - 1});
    }
  }
  return table;
}

bool Shared(const std::string& name) {
  for (const std::string& shared : kSharedCode) {
    if (name == shared) return true;
  }
  return false;
}

// Every fault of the table: a code outside its owner's blocks, blocks of two
// owners that overlap, two names of one code (but the protocol's shared one),
// and a name other than the one the diagnostics name table gives the code.
std::vector<std::string> Check(const Table& table) {
  std::vector<std::string> problems = table.problems;
  for (const Code& code : table.codes) {
    bool inside = false;
    for (const Block& block : table.owners[code.owner].blocks) {
      inside = inside || (code.value >= block.first && code.value <= block.last);
    }
    if (!inside) problems.push_back(code.name + " outside the blocks of " + table.owners[code.owner].name);
    const std::string known = ZtGetMessageName(static_cast<unsigned long>(code.value)).c_str();
    if (known != std::to_string(code.value) && known != code.name) {
      problems.push_back(code.name + " is " + known + " in the name table");
    }
  }
  for (size_t a = 0; a < table.owners.size(); ++a) {
    for (size_t b = a + 1; b < table.owners.size(); ++b) {
      for (const Block& x : table.owners[a].blocks) {
        for (const Block& y : table.owners[b].blocks) {
          if (x.first <= y.last && y.first <= x.last) {
            problems.push_back(table.owners[a].name + " and " + table.owners[b].name + " overlap");
          }
        }
      }
    }
  }
  std::map<long, std::vector<std::string>> names;
  for (const Code& code : table.codes) names[code.value].push_back(code.name);
  for (const auto& [value, named] : names) {
    if (named.size() < 2) continue;
    bool allowed = true;
    for (const std::string& name : named) allowed = allowed && Shared(name);
    if (!allowed) {
      std::string list;
      for (const std::string& name : named) list += " " + name;
      problems.push_back(std::to_string(value) + " has the names" + list);
    }
  }
  return problems;
}

TEST(ZtMessageCodesTest, TheSharedHeaderHasOneNamePerCodeInsideItsOwnersBlocks) {
  const Table table = ReadTable(zttest::ReadFile(ZT_MESSAGE_CODES_HEADER));
  ASSERT_GE(table.owners.size(), 5u);
  ASSERT_GE(table.codes.size(), 100u);  // the header was read, not an empty file
  const std::vector<std::string> problems = Check(table);
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  // The one shared code is shared indeed (its names are in the table).
  EXPECT_EQ(MCGuideAuto, MCCreateGuideWindow);
}

// The checks find each kind of fault in a small table.
TEST(ZtMessageCodesTest, FaultsOfATableAreFound) {
  const struct {
    const char* label;
    const char* text;
    const char* problem;
  } cases[] = {
      {"two names",
       "// Owner: a; codes 10-20\ninline constexpr long One = 11;\ninline constexpr long Two = 11;\n",
       "11 has the names One Two"},
      {"outside", "// Owner: a; codes 10-20\ninline constexpr long Far = 21;\n",
       "Far outside the blocks of a"},
      {"overlap", "// Owner: a; codes 10-20\n// Owner: b; codes 20-30\n", "a and b overlap"},
      {"name table", "// Owner: a; codes 3000-3099\ninline constexpr long ZtLog = 3001;\n",
       "ZtLog is ZtAddLog in the name table"},
      {"no owner", "inline constexpr long Lost = 5;\n",
       "code before any owner: inline constexpr long Lost = 5;"},
      {"other form", "// Owner: a; codes 1-9\nconstexpr long Plain = 5;\n",
       "not a code line: constexpr long Plain = 5;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Check(ReadTable(c.text)), std::vector<std::string>{c.problem}) << c.label;
  }
  EXPECT_TRUE(Check(ReadTable("// Owner: a; codes 10050-10050\ninline constexpr long MCGuideAuto = 10050;\n"
                              "inline constexpr long MCCreateGuideWindow = 10050;\n"))
                  .empty());
}

}  // namespace ztmessagecodes_test
