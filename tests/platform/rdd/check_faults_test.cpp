// `check` lists every fault of a damaged bag, each on its own line naming the
// tag, and goes on: a second damaged tag and a damaged record are listed too.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/rdd/cdx/cdx_bag.h"
#include "platform/rdd/cdx/cdx_node.h"
#include "rdd_test_util.h"

namespace qv::rdd {
namespace {

constexpr int kRecords = 600;  // several leaf pages under an interior root

// A tag's pages as the check test damages them: the root and, below it, the
// leaves in key order.
struct TagPages {
  uint8_t fill = ' ';
  uint32_t root = 0;
  cdx::Node root_node;
  std::vector<uint32_t> leaves;
  std::vector<cdx::Node> leaf_nodes;
};

class CheckFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = fs::NewHostEnv();
    dbf_ = dir_.Sub("t.dbf");
    cdx_ = dir_.Sub("t.cdx");
    testutil::MakeTable(*env_, dbf_, kRecords);
    Workspace ws(*env_);
    ASSERT_TRUE(ws.Use({dbf_, "", false, false, false}).ok());
    for (const char* tag : {"CODE", "TWIN"}) {
      ASSERT_TRUE(OrderCreate(*ws.Area(), cdx_, {tag, "CODE", "", false, false}, {}).ok());
    }
    ASSERT_TRUE(ws.CloseAll().ok());
    pristine_ = qv::testing::ReadHostFile(cdx_);
  }

  TagPages Read(const char* name) {
    TagPages pages;
    auto bag = cdx::Bag::Open(*env_, cdx_, cdx::BagOptions{false, true});
    EXPECT_TRUE(bag.ok()) << bag.status().ToString();
    auto tag = (*bag)->OpenTag(*(*bag)->FindTag(name), cdx::KeyType::kChar);
    EXPECT_TRUE(tag.ok());
    const cdx::Tree& tree = (*tag)->tree();
    pages.fill = tree.fill();
    pages.root = tree.root();
    EXPECT_TRUE(tree.ReadNode(pages.root, &pages.root_node).ok());
    EXPECT_FALSE(pages.root_node.leaf()) << "the test wants leaves under the root";
    for (uint32_t child : pages.root_node.children) {
      pages.leaves.push_back(child);
      pages.leaf_nodes.emplace_back();
      EXPECT_TRUE(tree.ReadNode(child, &pages.leaf_nodes.back()).ok());
    }
    return pages;
  }

  // Writes node back over the page at offset, straight into the bag's bytes.
  void Write(uint32_t offset, const cdx::Node& node, uint8_t fill) {
    uint8_t page[cdx::kPageSize] = {};
    ASSERT_TRUE(cdx::EncodeNode(node, fill, page));
    std::string bytes = qv::testing::ReadHostFile(cdx_);
    std::memcpy(bytes.data() + offset, page, cdx::kPageSize);
    qv::testing::WriteHostFile(cdx_, bytes);
  }

  std::vector<std::string> Check() {
    std::vector<std::string> faults;
    const BagOpener opener = CdxBagOpener();
    const Status s = CheckTable(*env_, dbf_, &opener, &faults);
    EXPECT_TRUE(s.ok()) << s.ToString();
    return faults;
  }

  std::unique_ptr<fs::Env> env_;
  qv::testing::TempDir dir_;
  std::string dbf_;
  std::string cdx_;
  std::string pristine_;
};

// Lines of faults holding every one of parts.
int Matching(const std::vector<std::string>& faults, const std::vector<std::string>& parts) {
  int n = 0;
  for (const std::string& f : faults) {
    bool all = true;
    for (const std::string& p : parts) all = all && f.find(p) != std::string::npos;
    n += all;
  }
  return n;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

TEST_F(CheckFaultsTest, EachDamageOfABagIsItsOwnFaultAndTheCheckGoesOn) {
  ASSERT_TRUE(Check().empty()) << Joined(Check());
  using Parts = std::vector<std::string>;
  struct Case {
    const char* what;
    // Damages leaf 0 of tag CODE (or its root); the parts of the fault line.
    std::function<Parts(TagPages&, cdx::Node&)> damage;
  };
  const Case cases[] = {
      {"entry past the end",
       [](TagPages&, cdx::Node& leaf) {
         leaf.SetEntry(3, std::string(leaf.key(3)), 705);
         return Parts{"tag CODE", "key \"C00004\" names record 705", "past the last record 600"};
       }},
      {"duplicate entry",
       [](TagPages&, cdx::Node& leaf) {
         leaf.SetEntry(4, std::string(leaf.key(3)), leaf.recnos[3]);
         return Parts{"tag CODE", "(record 4) repeats the entry before it"};
       }},
      {"key that does not match its record",
       [](TagPages&, cdx::Node& leaf) {
         leaf.SetEntry(4, std::string(leaf.key(3)), 5);  // (C00004, 5) still sorts in place
         return Parts{"tag CODE", "key \"C00004\" of record 5", "gives \"C00005\""};
       }},
      {"wrong order",
       [](TagPages&, cdx::Node& leaf) {
         const std::string third(leaf.key(2));
         const uint32_t third_recno = leaf.recnos[2];
         leaf.SetEntry(2, std::string(leaf.key(3)), leaf.recnos[3]);
         leaf.SetEntry(3, third, third_recno);
         return Parts{"tag CODE", "(record 3) out of order"};
       }},
      {"loop in the page chain",
       [](TagPages& pages, cdx::Node& leaf) {
         leaf.right = pages.leaves[0];  // leaf 0 links to itself
         return Parts{"tag CODE", "loops back to page " + std::to_string(pages.leaves[0])};
       }},
      {"page past the end of the file",
       [this](TagPages& pages, cdx::Node&) {
         pages.root_node.children[1] =
             static_cast<uint32_t>(pristine_.size() + 64 * cdx::kPageSize);
         return Parts{"tag CODE", "points to page", "past the end of the file"};
       }},
  };
  const std::string table = qv::testing::ReadHostFile(dbf_);
  std::string damaged_table = table;
  damaged_table[table.find("C00007") - 1] = 'X';  // record 7's deletion flag
  qv::testing::WriteHostFile(dbf_, damaged_table);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qv::testing::WriteHostFile(cdx_, pristine_);
    TagPages code = Read("CODE");
    const cdx::Node root_before = code.root_node;
    const Parts fault = c.damage(code, code.leaf_nodes[0]);
    Write(code.leaves[0], code.leaf_nodes[0], code.fill);
    if (code.root_node.children != root_before.children) {
      Write(code.root, code.root_node, code.fill);
    }
    // The second tag holds two entries no record backs: listed after the
    // first tag's fault, each on its own line.
    TagPages twin = Read("TWIN");
    twin.leaf_nodes[1].SetEntry(0, std::string(twin.leaf_nodes[1].key(0)), 0);
    twin.leaf_nodes[2].SetEntry(1, std::string(twin.leaf_nodes[2].key(1)), 900);
    Write(twin.leaves[1], twin.leaf_nodes[1], twin.fill);
    Write(twin.leaves[2], twin.leaf_nodes[2], twin.fill);

    const std::vector<std::string> faults = Check();
    EXPECT_EQ(Matching(faults, fault), 1) << Joined(faults);
    EXPECT_EQ(Matching(faults, {"tag TWIN", "names record 0,"}), 1) << Joined(faults);
    EXPECT_EQ(Matching(faults, {"tag TWIN", "names record 900, past the last record 600"}), 1)
        << Joined(faults);
    EXPECT_EQ(Matching(faults, {"record 7:", "deletion flag"}), 1) << Joined(faults);
  }
  // A tag with fifty bad entries lists the first ones and counts the rest.
  qv::testing::WriteHostFile(dbf_, table);
  qv::testing::WriteHostFile(cdx_, pristine_);
  TagPages code = Read("CODE");
  for (size_t k = 0; k < 50; ++k) {
    code.leaf_nodes[0].SetEntry(k, std::string(code.leaf_nodes[0].key(k)),
                                static_cast<uint32_t>(601 + k));
  }
  Write(code.leaves[0], code.leaf_nodes[0], code.fill);
  const std::vector<std::string> faults = Check();
  EXPECT_EQ(Matching(faults, {"tag CODE", "past the last record"}), 20) << Joined(faults);
  EXPECT_EQ(Matching(faults, {"tag CODE", "more faults"}), 1) << Joined(faults);
}

}  // namespace
}  // namespace qv::rdd
