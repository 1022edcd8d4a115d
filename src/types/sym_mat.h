// Symmetric n x n matrix of doubles, stored as its lower triangle row by row:
// element (i, j) with i >= j is entry i(i+1)/2 + j, and (i, j) with i < j is
// the same entry as (j, i). For n = 3 the order is (0,0), (1,0), (1,1),
// (2,0), (2,1), (2,2).
//
// The matrix does not own its entries. Its owner supplies n(n+1)/2 doubles,
// through the two-argument constructor or attach(), and keeps them alive
// while the matrix is used; setDim() changes the dimension only and never
// allocates. Copies of a matrix share the owner's entries.
//
// Element access does not check bounds: indices in [0, n) are the caller's
// to keep. The whole-matrix operations touch exactly the n(n+1)/2 entries and
// do nothing while no storage is attached.
#pragma once

#include <cstddef>

class SymMat {
  public:
    // Dimension 0, no entries.
    SymMat() = default;
    // Dimension n over the owner's n(n+1)/2 entries.
    SymMat(int n, double* entries) : n_(n), entries_(entries) {}

    // Hands the matrix the owner's storage (or none, with nullptr).
    void attach(double* entries) { entries_ = entries; }
    double* entries() const { return entries_; }

    void setDim(int n) { n_ = n; }
    int dim() const { return n_; }
    // n(n+1)/2; 0 for a non-positive dimension.
    std::ptrdiff_t entryCount() const;

    double& operator()(int i, int j) { return entries_[Index(i, j)]; }
    const double& operator()(int i, int j) const { return entries_[Index(i, j)]; }
    // The diagonal element (i, i), entry i(i+3)/2.
    double& operator()(int i) { return entries_[Index(i, i)]; }
    const double& operator()(int i) const { return entries_[Index(i, i)]; }

    void zero();
    // Off-diagonal entries 0, diagonal 1.
    void unit();
    // Copies the entries out / in, in storage order.
    void storeVector(double* out) const;
    void setFromVector(const double* in);
    void scale(double s);
    // y := M x, each y[i] summed over j = 0 .. n-1 in that order. x and y
    // hold n values each and must not overlap.
    void mult(const double* x, double* y) const;

  private:
    static std::ptrdiff_t Index(int i, int j);
    // Entries the whole-matrix operations may touch: 0 without storage.
    std::ptrdiff_t Usable_Count() const { return entries_ == nullptr ? 0 : entryCount(); }

    int n_ = 0;
    double* entries_ = nullptr;
};
