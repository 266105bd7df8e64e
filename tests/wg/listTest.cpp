/*
 * Checks a doubly linked list whose nodes are created for a list first and linked in a second
 * step. The create callback numbers each node from a shared Trace, so an order of nodes reads as a
 * row of numbers, and the remove callback records the number when a node goes. The values() helper
 * walks from the head and checks the back links and the count on the way. The fixed cases cover
 * positions, refusals and null arguments; the last test runs 3000 random steps beside a std::list
 * and compares the two.
 */
#include <gtest/gtest.h>

#include <list>
#include <random>
#include <vector>

#include "wg/list.h"

namespace {

struct Trace {
    std::vector<intptr_t> created;
    std::vector<intptr_t> removed;
    intptr_t nextValue = 1;
    bool veto = false;
};

// Returning 0 refuses the node. A refusal comes before nextValue moves, so it uses up no number
// and leaves no record.
uint32_t onCreate(List*, ListNode* node, void* data)
{
    Trace* t = (Trace*)data;
    if (t->veto)
        return 0;
    intptr_t v = t->nextValue++;
    // The number itself is stored in the data pointer, so there is nothing to free behind it.
    listNodeSetData(node, (void*)v);
    t->created.push_back(v);
    return 1;
}

uint32_t onRemove(List*, ListNode* node, void* data)
{
    Trace* t = (Trace*)data;
    // The node is already unlinked when the callback runs.
    EXPECT_EQ(node->next, nullptr);
    EXPECT_EQ(node->previous, nullptr);
    t->removed.push_back((intptr_t)listNodeGetData(node));
    return 1;
}

struct ListFixture : ::testing::Test {
    // The list's callbacks hold a pointer to this member; TearDown frees the list while it still
    // exists.
    Trace trace;
    List* list = nullptr;
    void SetUp() override
    {
        list = listCreate();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(listSetCreateCallback(list, onCreate, &trace), list);
        ASSERT_EQ(listSetRemoveCallback(list, onRemove, &trace), list);
    }
    void TearDown() override { listFree(list); }

    std::vector<intptr_t> values()
    {
        std::vector<intptr_t> v;
        intptr_t count = 0;
        const ListNode* previous = nullptr;
        for (ListNode* n = list->head; n; n = n->next, count++) {
            EXPECT_EQ(n->previous, previous);
            previous = n;
            v.push_back((intptr_t)listNodeGetData(n));
        }
        EXPECT_EQ((uint32_t)count, listGetCount(list));
        return v;
    }
    ListNode* add()
    {
        ListNode* n = listNodeCreate(list);
        EXPECT_TRUE(listAppend(list, n));
        return n;
    }
};

TEST_F(ListFixture, InsertAtZeroAndAtCount)
{
    add();
    add();
    add();
    // Numbers tell the order of creation, not of position: this fourth node carries 4 and goes to
    // the front.
    ListNode* front = listNodeCreate(list);
    ASSERT_TRUE(listInsert(list, front, 0));
    EXPECT_EQ(list->head, front);
    EXPECT_EQ(values(), (std::vector<intptr_t>{4, 1, 2, 3}));
    ListNode* back = listNodeCreate(list);
    ASSERT_TRUE(listInsert(list, back, listGetCount(list)));
    EXPECT_EQ(values(), (std::vector<intptr_t>{4, 1, 2, 3, 5}));
    ListNode* middle = listNodeCreate(list);
    // An index inside the list puts the new node before the one now there: the node numbered 2
    // moves from index 2 to index 3.
    ASSERT_TRUE(listInsert(list, middle, 2));
    EXPECT_EQ(listGetItem(list, 2), middle);
    EXPECT_EQ(values(), (std::vector<intptr_t>{4, 1, 6, 2, 3, 5}));
    EXPECT_EQ(listGetItem(list, listGetCount(list)), nullptr);
    EXPECT_EQ(listGetItem(list, 0xFFFFFFFFu), nullptr);
}

TEST_F(ListFixture, VetoedCreationLinksNothing)
{
    add();
    trace.veto = true;
    EXPECT_EQ(listNodeCreate(list), nullptr);
    EXPECT_EQ(listGetCount(list), 1u);
    EXPECT_EQ(values(), (std::vector<intptr_t>{1}));
}

TEST_F(ListFixture, RemoveAllRunsCallbackHeadFirst)
{
    for (int i = 0; i < 4; i++)
        add();
    ASSERT_TRUE(listClear(list));
    EXPECT_EQ(trace.removed, (std::vector<intptr_t>{1, 2, 3, 4}));
    EXPECT_EQ(listGetCount(list), 0u);
    EXPECT_EQ(list->head, nullptr);
}

TEST_F(ListFixture, RemoveHeadMiddleAndLast)
{
    ListNode* a = add();
    ListNode* b = add();
    ListNode* c = add();
    ListNode* d = add();
    ASSERT_TRUE(listRemove(list, b));
    ASSERT_TRUE(listRemove(list, a));
    EXPECT_EQ(list->head, c);
    ASSERT_TRUE(listRemove(list, d));
    EXPECT_EQ(values(), (std::vector<intptr_t>{3}));
    EXPECT_EQ(trace.removed, (std::vector<intptr_t>{2, 1, 4}));
}

TEST_F(ListFixture, ForeignAndDoubleLinksAreRefused)
{
    ListNode* a = add();
    EXPECT_FALSE(listAppend(list, a)); // already linked
    List* other = listCreate();
    // The second list has no callbacks, so this node never shows up in trace. It is never linked
    // either, so the test frees it itself, before its list.
    ListNode* loose = listNodeCreate(other);
    EXPECT_FALSE(listRemove(list, loose)); // not in this list
    EXPECT_EQ(listGetCount(list), 1u);
    listNodeFree(loose);
    listFree(other);
}

TEST(List, NullArguments)
{
    EXPECT_EQ(listSetCreateCallback(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(listSetRemoveCallback(nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(listNodeCreate(nullptr), nullptr);
    EXPECT_EQ(listAppend(nullptr, nullptr), 0);
    EXPECT_EQ(listInsert(nullptr, nullptr, 0), 0);
    EXPECT_EQ(listGetItem(nullptr, 0), nullptr);
    EXPECT_EQ(listRemove(nullptr, nullptr), 0);
    EXPECT_EQ(listClear(nullptr), 0);
    EXPECT_EQ(listGetCount(nullptr), 0u);
    EXPECT_EQ(listNodeGetData(nullptr), nullptr);
    EXPECT_EQ(listNodeSetData(nullptr, nullptr), 0);
    List* list = listCreate();
    EXPECT_EQ(listAppend(list, nullptr), 0);
    EXPECT_EQ(listGetCount(list), 0u);
    listFree(list);
}

// Random operations against std::list; the callbacks must fire once per created and removed node.
TEST_F(ListFixture, MatchesModelUnderRandomOperations)
{
    std::list<intptr_t> model;
    // The fixed seed gives the same steps in every run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int step = 0; step < 3000; step++) {
        // Two of the four values remove, so growth and shrinkage balance out; on an empty list
        // those two do nothing.
        int op = random() % 4;
        uint32_t count = listGetCount(list);
        if (op == 0) {
            ListNode* n = listNodeCreate(list);
            ASSERT_TRUE(listAppend(list, n));
            model.push_back((intptr_t)listNodeGetData(n));
        } else if (op == 1) {
            // Goes up to count + 1, one past the last valid place. Beyond the end the list
            // appends, which min() copies in the model: with 3 nodes, index 4 becomes 3.
            uint32_t index = random() % (count + 2);
            ListNode* n = listNodeCreate(list);
            ASSERT_TRUE(listInsert(list, n, index));
            auto it = model.begin();
            std::advance(it, std::min<size_t>(index, model.size()));
            model.insert(it, (intptr_t)listNodeGetData(n));
        } else if (count > 0) {
            uint32_t index = random() % count;
            ListNode* n = listGetItem(list, index);
            ASSERT_NE(n, nullptr);
            auto it = model.begin();
            std::advance(it, index);
            ASSERT_EQ(*it, (intptr_t)listNodeGetData(n));
            ASSERT_TRUE(listRemove(list, n));
            model.erase(it);
        }
        ASSERT_EQ(listGetCount(list), model.size());
    }
    EXPECT_EQ(values(), std::vector<intptr_t>(model.begin(), model.end()));
    size_t live = model.size();
    // Holds when each created node is either removed once or still linked.
    EXPECT_EQ(trace.created.size(), trace.removed.size() + live);
}

} // namespace
