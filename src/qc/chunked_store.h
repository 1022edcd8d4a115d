// A sequence that grows in chunks of 64 KiB: no copies and no spare room as
// it grows (at most one chunk unused), elements that stay where they are,
// and long runs of neighbours in memory for the passes over it.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace qc {

template <typename T>
class Chunked_Store {
  public:
    // A power of two: the largest that fits.
    static constexpr std::size_t PER_CHUNK = [] {
        std::size_t n = 1;
        while (2 * n * sizeof(T) <= 65536) n *= 2;
        return n;
    }();

    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        Iterator(const Chunked_Store* store, std::size_t index) : store_(store), index_(index) {}
        const T& operator*() const { return (*store_)[index_]; }
        const T* operator->() const { return &(*store_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }
        bool operator!=(const Iterator& other) const { return index_ != other.index_; }

      private:
        const Chunked_Store* store_;
        std::size_t index_;
    };

    void push_back(const T& value) {
        // A chunk's memory is written once, as its elements come.
        if (size_ == chunks_.size() * PER_CHUNK)
            chunks_.emplace_back(static_cast<T*>(::operator new(PER_CHUNK * sizeof(T))));
        new (&chunks_.back()[size_ % PER_CHUNK]) T(value);
        ++size_;
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T& operator[](std::size_t i) const { return chunks_[i / PER_CHUNK][i % PER_CHUNK]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size_ - 1]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size_); }

  private:
    static_assert(std::is_trivially_destructible_v<T>, "elements are dropped with their chunk");
    static_assert(std::is_trivially_copyable_v<T>);

    struct Release {
        void operator()(T* chunk) const { ::operator delete(chunk); }
    };
    std::vector<std::unique_ptr<T[], Release>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace qc
