/*
 * Checks the shelf file's byte layout and its reading and writing through callbacks. An Items
 * object is the user pointer: writeItem supplies entries from it by index, and readItem appends
 * what the reader delivers, so the two can be compared after a round trip. Files for the reading
 * cases are put together by shelfBytes, independently of the writer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "host/files/shelfFile.h"
#include "tests/host/files/fileFixture.h"

namespace {

struct Items {
  std::vector<std::vector<unsigned char>> data;
  std::vector<uint32_t> kinds;
};

int writeItem(ShelfItemHeader* header, const void** data, uint32_t index, void* user) {
  Items* items = static_cast<Items*>(user);
  header->kind = items->kinds[index];
  header->version = 1;
  header->length = uint32_t(items->data[index].size());
  *data = items->data[index].data();
  return 1;
}

int readItem(const ShelfItemHeader* header, const void* data, uint32_t index, void* user) {
  Items* items = static_cast<Items*>(user);
  // The number of items received so far must equal the index, which proves that they arrive in
  // order with none skipped or repeated.
  EXPECT_EQ(index, items->data.size());
  const unsigned char* p = static_cast<const unsigned char*>(data);
  items->data.push_back(std::vector<unsigned char>(p, p + header->length));
  items->kinds.push_back(header->kind);
  return 1;
}

// Builds a 44-byte header, then a 12-byte header and the data for each length. The signature takes
// 14 bytes with its zero and is padded to 32; version, item count and a zero word follow at 32, 36
// and 40.
std::vector<unsigned char> shelfBytes(uint32_t version, const std::vector<uint32_t>& lengths) {
  // Thirteen characters and the terminating zero, which belongs to the signature.
  std::vector<unsigned char> b(14);
  memcpy(b.data(), "TAVREN::SHELF", 14);
  b.resize(32, 0);
  fixturePutU32(b, version);
  fixturePutU32(b, uint32_t(lengths.size()));
  fixturePutU32(b, 0);
  for (uint32_t length : lengths) {
    fixturePutU32(b, 2);
    fixturePutU32(b, 1);
    fixturePutU32(b, length);
    for (uint32_t i = 0; i < length; i++) b.push_back((unsigned char)i);
  }
  return b;
}

}  // namespace

TEST(ShelfFile, WritesLayoutAndReadsItBack) {
  Items out;
  out.data = {{1, 2, 3}, {9}};
  out.kinds = {shelfItemBrush, shelfItemColor};
  std::string path = fixturePath("shelf");
  int error = 0;
  ASSERT_EQ(shelfFileWrite(path.c_str(), writeItem, &out, &error, 2), 1);
  // Saving again puts the new file in place of the old one, leaving no temporary file.
  ASSERT_EQ(shelfFileWrite(path.c_str(), writeItem, &out, &error, 2), 1);
  EXPECT_TRUE(fixtureRead(path + ".tmp").empty());
  std::vector<unsigned char> bytes = fixtureRead(path);
  // The file header takes 44 bytes, and the items take 12 + 3 and 12 + 1, making 72.
  ASSERT_EQ(bytes.size(), 44u + 12 + 3 + 12 + 1);
  EXPECT_EQ(memcmp(bytes.data(), "TAVREN::SHELF\0", 14), 0);
  EXPECT_EQ(bytes[32], 1);  // version
  EXPECT_EQ(bytes[36], 2);  // item count

  Items in;
  ASSERT_EQ(shelfFileRead(path.c_str(), readItem, &in, &error), 1);
  EXPECT_EQ(in.data, out.data);
  EXPECT_EQ(in.kinds, out.kinds);
  remove(path.c_str());
}

TEST(ShelfFile, ReadCases) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int result;
    int error;
    // Number of items handed to the callback before the read ended. Items delivered before a fault
    // are kept: lengths 3, 2, 0, 5 give two items and then an item error, because the zero length
    // stops the read.
    size_t delivered;
  };
  std::vector<unsigned char> noNul = shelfBytes(1, {});
  noNul[13] = 'X';
  std::vector<unsigned char> truncated = shelfBytes(1, {4, 4});
  // The second item announces four bytes and has two left, so the first alone is delivered.
  truncated.resize(truncated.size() - 2);
  std::vector<unsigned char> hugeLength = shelfBytes(1, {});
  // The count at offset 36 goes from 0 to 1, and the item header added below promises 0x7FFFFFFF
  // bytes with none behind it.
  hugeLength[36] = 1;
  fixturePutU32(hugeLength, 2);
  fixturePutU32(hugeLength, 1);
  fixturePutU32(hugeLength, 0x7FFFFFFF);
  Case cases[] = {
      {"version7", shelfBytes(7, {2}), 1, 0, 1},
      {"empty", shelfBytes(1, {}), 1, 0, 0},
      {"thirdZero", shelfBytes(1, {3, 2, 0, 5}), 0, shelfErrorItem, 2},
      {"noNul", noNul, 0, shelfErrorSignature, 0},
      {"truncated", truncated, 0, shelfErrorItem, 1},
      {"hugeLength", hugeLength, 0, shelfErrorItem, 0},
  };
  for (const Case& c : cases) {
    std::string path = fixturePath(c.name);
    fixtureWrite(path, c.bytes);
    Items in;
    // Starts at 0 because the successful cases expect 0 afterwards.
    int error = 0;
    EXPECT_EQ(shelfFileRead(path.c_str(), readItem, &in, &error), c.result) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(in.data.size(), c.delivered) << c.name;
    remove(path.c_str());
  }
}

TEST(ShelfFile, WriteRefusesBadArgumentsAndUncreatableFiles) {
  Items none;
  int error = 0;
  // A null path or a null callback is refused even with a count of zero; a folder that does not
  // exist gives the create error.
  EXPECT_EQ(shelfFileWrite(0, writeItem, &none, &error, 0), 0);
  EXPECT_EQ(shelfFileWrite("x.shl", 0, &none, &error, 0), 0);
  EXPECT_EQ(shelfFileWrite("noSuchFolder/x.shl", writeItem, &none, &error, 0), 0);
  EXPECT_EQ(error, shelfErrorCreate);
}
