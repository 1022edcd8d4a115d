// An ordered multiset with stable insertion, standing in for the AVL tree
// library: entries are kept in key order, and entries with equal keys in the
// order they were inserted. Positions are plain values (key and insertion
// order), so a position stays usable after other entries come and go; one
// whose entry has gone simply finds nothing. Every operation takes the tree's
// lock, so several threads may use one tree.
//
// An entry type provides `std::uintptr_t avl_link[3]`: the tree's own words,
// written while the entry sits in the tree and zero otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

template <typename Key, typename Entry>
class AVL_Tree {
  public:
    // Where an entry sits; entry is null for "no entry" (none with the key,
    // or past the last).
    struct Position {
        Entry* entry = nullptr;
        Key key{};
        std::uint64_t order = 0;
    };

    AVL_Tree() = default;
    AVL_Tree(const AVL_Tree&) = delete;
    AVL_Tree& operator=(const AVL_Tree&) = delete;

    // The first entry with the key.
    Position First_With_Key(const Key& key) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.lower_bound({key, 0});
        if (it == entries_.end() || Less(key, it->first.first)) return Position{nullptr, key, 0};
        return At(it);
    }

    // The entry after the position, in key order.
    Position Successor(const Position& at) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.upper_bound({at.key, at.order});
        if (it == entries_.end()) return Position{nullptr, at.key, at.order};
        return At(it);
    }

    // Removes the entry at the position; answers it, or null when it is no
    // longer there.
    Entry* Remove(const Position& at) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find({at.key, at.order});
        if (!at.entry || it == entries_.end() || it->second != at.entry) return nullptr;
        Entry* entry = it->second;
        entries_.erase(it);
        for (std::uintptr_t& word : entry->avl_link) word = 0;
        return entry;
    }

    // Inserts the entry behind every entry with the same key.
    Entry* Insert_Stable(const Key& key, Entry* entry) {
        if (!entry) return nullptr;
        std::lock_guard<std::mutex> lock(mutex_);
        const std::uint64_t order = next_order_++;
        entries_.emplace(std::make_pair(key, order), entry);
        entry->avl_link[0] = static_cast<std::uintptr_t>(order);
        entry->avl_link[1] = reinterpret_cast<std::uintptr_t>(this);
        entry->avl_link[2] = 0;
        return entry;
    }

    std::size_t Size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_.size();
    }

    // Every entry in key order, as it is at the moment of the call.
    std::vector<Entry*> In_Order() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Entry*> out;
        out.reserve(entries_.size());
        for (const auto& item : entries_) out.push_back(item.second);
        return out;
    }

  private:
    using Slot = std::pair<Key, std::uint64_t>;
    struct Slot_Less {
        bool operator()(const Slot& a, const Slot& b) const {
            if (Less(a.first, b.first)) return true;
            if (Less(b.first, a.first)) return false;
            return a.second < b.second;
        }
    };
    using Map = std::map<Slot, Entry*, Slot_Less>;

    static bool Less(const Key& a, const Key& b) { return std::less<Key>()(a, b); }
    static Position At(typename Map::const_iterator it) {
        return Position{it->second, it->first.first, it->first.second};
    }

    mutable std::mutex mutex_;
    Map entries_;
    std::uint64_t next_order_ = 1;
};

// The operations under the tree library's names.

template <typename Key, typename Entry>
typename AVL_Tree<Key, Entry>::Position AVL_MakeFirstKey(AVL_Tree<Key, Entry>* tree,
                                                         const Key* key) {
    if (!tree || !key) return {};
    return tree->First_With_Key(*key);
}

template <typename Key, typename Entry>
typename AVL_Tree<Key, Entry>::Position AVL_WalkSuccInorder(
    AVL_Tree<Key, Entry>* tree, const typename AVL_Tree<Key, Entry>::Position& at) {
    if (!tree) return {};
    return tree->Successor(at);
}

template <typename Key, typename Entry>
Entry* AVL_GetPfad(AVL_Tree<Key, Entry>* tree, const typename AVL_Tree<Key, Entry>::Position& at) {
    return tree ? tree->Remove(at) : nullptr;
}

template <typename Key, typename Entry>
Entry* AVL_InsertStabil(AVL_Tree<Key, Entry>* tree, const Key* key, Entry* entry) {
    return tree && key ? tree->Insert_Stable(*key, entry) : nullptr;
}
