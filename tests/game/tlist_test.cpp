// The visiting rules of the game's record lists.
#include <gtest/gtest.h>

#include <vector>

#include "tlist.h"

namespace {

struct Record {
  int id;
};

TList<Record> ListOf(std::initializer_list<int> ids) {
  TList<Record> list;
  for (int id : ids) list.AppendNew().id = id;
  return list;
}

std::vector<int> Ids(TList<Record>& list) {
  std::vector<int> ids;
  list.Visit([&](Record& record) { ids.push_back(record.id); });
  return ids;
}

TEST(TList, AVisitReachesRecordsAppendedDuringIt) {
  // Record 3 is appended while the first record is being visited, so the visit has to look up the
  // list's end anew as it goes. An end fixed at the start would give 1, 2.
  TList<Record> list = ListOf({1, 2});
  std::vector<int> visited;
  list.Visit([&](Record& record) {
    visited.push_back(record.id);
    if (record.id == 1) list.AppendNew().id = 3;
  });
  EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
}

TEST(TList, RemovingTheVisitedRecordGoesOnWithTheNext) {
  // Record 2 is removed in each round too, which leaves 3 of 5. With 1 or 3 as the other one, two
  // neighbours go in a row, where a visit that stepped on after a removal would skip a record.
  for (int removed : {1, 3, 5}) {  // first, middle, last
    TList<Record> list = ListOf({1, 2, 3, 4, 5});
    std::vector<int> visited;
    list.Visit([&](Record& record) {
      visited.push_back(record.id);
      if (record.id == removed || record.id == 2) list.Remove(record);
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5})) << removed;
    EXPECT_EQ(list.Count(), 3u) << removed;
  }
}

TEST(TList, RemovingARecordOutsideAVisitDropsOnlyThatRecord) {
  TList<Record> list = ListOf({1, 2, 3});
  Record stranger{9};
  list.Remove(stranger);  // not in the list: nothing happens
  list.Remove(list[1]);
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 3}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

TEST(TList, SortsByRecordIdentity) {
  TList<Record> list = ListOf({1, 2, 3, 4, 5, 6});
  list.SortByIdentity();
  for (size_t i = 1; i < list.Count(); ++i) EXPECT_LT(&list[i - 1], &list[i]);
}

TEST(TList, ReservedRecordsAreOrderedByIdentityAsAppendedAndFreshWhenReused) {
  TList<Record> list;
  for (int round = 0; round < 2; ++round) {  // the block serves again after Clear
    list.Reserve(5);
    for (int id = 1; id <= 6; ++id) {  // the sixth goes beyond the reserved room
      Record& record = list.AppendNew();
      // In the second round this has something to detect: the first round left the ids 1 to 6 in
      // the slots.
      EXPECT_EQ(record.id, 0);  // every field zero, even in a reused slot
      record.id = id;
    }
    // The sixth record lies outside the reserved block, so its address may sort before or after
    // the others. It goes first, leaving five whose append order must equal their address order.
    list.Remove(list[5]);
    list.SortByIdentity();
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 3, 4, 5}));
    list.Clear();
  }
}

}  // namespace
