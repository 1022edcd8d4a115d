// Synchronised replay: every raw decoder instance is a receiver that can be
// paused at a release time and resumed by a replay controller, and a node
// that can sit in one ordered set of replaying receivers.
#pragma once

#include <cstdint>

#include "shell/stable_ordered_set.h"
#include "shell/time_dispatcher.h"
#include "types/gps_time.h"

// A node of at most one tree, keyed by Key. It leaves its tree when it is
// destroyed.
template <typename Key>
class AVL_StableNode {
  public:
    using Tree = AVL_Tree<Key, AVL_StableNode<Key>>;

    AVL_StableNode() = default;
    // Inserted into the tree (if any) under the key, behind equal keys.
    AVL_StableNode(Tree* tree, Key key) : key_(key) { Insert_Into(tree); }
    // Copies key, tree and link words as they are; the copy itself is not
    // inserted anywhere.
    AVL_StableNode(const AVL_StableNode& other) : key_(other.key_), tree_(other.tree_) {
        for (int i = 0; i < 3; ++i) avl_link[i] = other.avl_link[i];
    }
    // Takes the other's key: a node in a tree moves to its place for the new
    // key (behind equal keys). Equal keys change nothing.
    AVL_StableNode& operator=(const AVL_StableNode& other) {
        if (this == &other || key_ == other.key_) return *this;
        Tree* tree = tree_;
        Leave_Tree();
        key_ = other.key_;
        for (std::uintptr_t& word : avl_link) word = 0;
        tree_ = nullptr;
        Insert_Into(tree);
        return *this;
    }
    virtual ~AVL_StableNode() { Leave_Tree(); }

    // Leaves the current tree (if any) and enters the given one (if any)
    // under the key.
    void Enter_Tree(Tree* tree, Key key) {
        Leave_Tree();
        key_ = key;
        Insert_Into(tree);
    }

    Key Get_Key() const { return key_; }
    Tree* Get_Tree() const { return tree_; }

    // The tree's own words: zero while the node sits in no tree.
    std::uintptr_t avl_link[3] = {0, 0, 0};

  protected:
    // Finds this node among the entries with its key and removes it.
    void Leave_Tree() {
        if (!tree_) return;
        typename Tree::Position at = AVL_MakeFirstKey(tree_, &key_);
        while (at.entry && at.entry != this) {
            if (at.key != key_) break;
            at = AVL_WalkSuccInorder(tree_, at);
        }
        if (at.entry == this) AVL_GetPfad(tree_, at);
        tree_ = nullptr;
    }

  private:
    void Insert_Into(Tree* tree) {
        if (tree && AVL_InsertStabil(tree, &key_, this)) tree_ = tree;
    }

    Key key_{};
    Tree* tree_ = nullptr;
};

// A receiver taking part in synchronised replay. Time_Reached is told the
// time of every epoch the receiver delivers; Run_Until is the replay
// controller's grant to run on up to the given time.
class SynchronReceiverSimulator : public TimeDispatcherFunction,
                                  public AVL_StableNode<unsigned int> {
  public:
    using Tree = AVL_StableNode<unsigned int>::Tree;

    SynchronReceiverSimulator() = default;
    SynchronReceiverSimulator(Tree* tree, unsigned int key)
        : AVL_StableNode<unsigned int>(tree, key) {}
    SynchronReceiverSimulator(const SynchronReceiverSimulator&) = default;
    SynchronReceiverSimulator& operator=(const SynchronReceiverSimulator&) = default;
    ~SynchronReceiverSimulator() override = default;

    void Time_Reached(Gps_Time t) override = 0;
    virtual void Run_Until(Gps_Time t) = 0;
};
