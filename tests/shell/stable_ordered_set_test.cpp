// The ordered set of replaying receivers and the nodes that sit in it.
#include "shell/stable_ordered_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "shell/synchron_receiver_simulator.h"

namespace {

using Node = AVL_StableNode<unsigned int>;
using Tree = Node::Tree;

// A node that knows which one it is.
class Named_Node : public Node {
  public:
    // Constructing the node also enters it in the tree under its key; a null tree leaves it
    // outside.
    Named_Node(Tree* tree, unsigned key, int id) : Node(tree, key), id(id) {}
    int id;
};

// The downcast holds only because every node these tests put in a tree is a Named_Node.
std::vector<int> Ids(const Tree& tree) {
    std::vector<int> ids;
    for (Node* n : tree.In_Order()) ids.push_back(static_cast<Named_Node*>(n)->id);
    return ids;
}

TEST(Stable_Ordered_Set, EqualKeysKeepTheirInsertionOrder) {
    Tree tree;
    // Sorted by key, the ids are 4 (key 1), 2 (key 3), then 1, 3 and 5, which share key 5 and keep
    // their order of construction.
    Named_Node a(&tree, 5, 1), b(&tree, 3, 2), c(&tree, 5, 3), d(&tree, 1, 4), e(&tree, 5, 5);
    EXPECT_EQ(Ids(tree), (std::vector<int>{4, 2, 1, 3, 5}));
    EXPECT_EQ(a.Get_Tree(), &tree);
    EXPECT_NE(a.avl_link[0], 0u) << "the tree's words are in use";

    unsigned five = 5, four = 4, nine = 9;
    Tree::Position at = AVL_MakeFirstKey(&tree, &five);
    ASSERT_EQ(at.entry, &a);
    at = AVL_WalkSuccInorder(&tree, at);
    EXPECT_EQ(at.entry, &c);
    // Two steps from c: the first reaches e, the second leaves the set.
    at = AVL_WalkSuccInorder(&tree, AVL_WalkSuccInorder(&tree, at));
    EXPECT_EQ(at.entry, nullptr) << "past the last";
    EXPECT_EQ(AVL_MakeFirstKey(&tree, &four).entry, nullptr) << "no entry with the key";
    EXPECT_EQ(AVL_MakeFirstKey(&tree, &nine).entry, nullptr);

    Tree::Position of_c = AVL_WalkSuccInorder(&tree, AVL_MakeFirstKey(&tree, &five));
    EXPECT_EQ(AVL_GetPfad(&tree, of_c), &c);
    // of_c is now a stale position; removing through it again must return null and leave the other
    // entries alone.
    EXPECT_EQ(AVL_GetPfad(&tree, of_c), nullptr) << "already gone";
    for (std::uintptr_t word : c.avl_link) EXPECT_EQ(word, 0u);
    EXPECT_EQ(Ids(tree), (std::vector<int>{4, 2, 1, 5}));
    EXPECT_EQ(AVL_InsertStabil(&tree, &five, static_cast<Node*>(nullptr)), nullptr);
}

TEST(Stable_Ordered_Set, NodeLeavesItsTreeWhenDestroyed) {
    Tree tree;
    Named_Node first(&tree, 7, 1);
    // Held by pointer so that it can be destroyed while its neighbours with the same key remain.
    auto middle = std::make_unique<Named_Node>(&tree, 7, 2);
    Named_Node last(&tree, 7, 3);
    Named_Node other(&tree, 8, 4);
    middle.reset();
    EXPECT_EQ(Ids(tree), (std::vector<int>{1, 3, 4})) << "only itself among equal keys";
    {
        // The copy holds the tree pointer and link words of first without being linked itself, so
        // its destructor must not take first out.
        Named_Node copy(first);
        EXPECT_EQ(copy.Get_Tree(), &tree) << "a copy takes key, tree and words as they are";
    }
    EXPECT_EQ(Ids(tree), (std::vector<int>{1, 3, 4})) << "the copy was never in the tree";
    Named_Node outside(nullptr, 7, 5);
    EXPECT_EQ(outside.Get_Tree(), nullptr);
    for (std::uintptr_t word : outside.avl_link) EXPECT_EQ(word, 0u);
}

TEST(Stable_Ordered_Set, AssignmentMovesANodeToItsNewKey) {
    Tree tree;
    Named_Node a(&tree, 1, 1), b(&tree, 2, 2), c(&tree, 3, 3);
    Named_Node key3(nullptr, 3, 9), key1(nullptr, 1, 9);
    // The cast picks the assignment of Node alone, so a takes key 3 but keeps id 1 instead of
    // receiving 9.
    static_cast<Node&>(a) = key3;
    EXPECT_EQ(a.Get_Key(), 3u);
    EXPECT_EQ(a.Get_Tree(), &tree);
    EXPECT_EQ(Ids(tree), (std::vector<int>{2, 3, 1})) << "behind the entries with that key";
    // Had c been taken out and inserted again, it would now stand behind a and the ids would read
    // 2, 1, 3.
    static_cast<Node&>(c) = key3;  // equal keys change nothing
    EXPECT_EQ(Ids(tree), (std::vector<int>{2, 3, 1}));
    static_cast<Node&>(key3) = key1;  // a node without a tree stays without one
    EXPECT_EQ(key3.Get_Key(), 1u);
    EXPECT_EQ(key3.Get_Tree(), nullptr);
    EXPECT_EQ(tree.Size(), 3u);
}

TEST(Stable_Ordered_Set, NodesComeAndGoFromManyThreads) {
    Tree tree;
    Named_Node anchor(&tree, 50, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&tree, t] {
            for (int i = 0; i < 200; ++i) {
                Named_Node n(&tree, static_cast<unsigned>((i * 7 + t) % 100), i);
                // Shares key 50 with the anchor and with nodes of the other threads, so each
                // removal has to find its own node among equals. Both nodes leave the tree at the
                // end of every pass, which is why only the anchor remains.
                Named_Node m(&tree, 50, i);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(Ids(tree), (std::vector<int>{0}));
}

}  // namespace
