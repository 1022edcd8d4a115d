/*
 * The whole-matrix operations walk the packed triangle as one flat array, while mult goes through
 * element access, so that one stored off-diagonal entry serves both mirrored positions.
 */
#include "types/sym_mat.h"

std::ptrdiff_t SymMat::Index(int i, int j) {
    // The larger index becomes the row: (1, 2) and (2, 1) both give 2 * 3 / 2 + 1 = 4.
    const std::ptrdiff_t row = i >= j ? i : j;
    const std::ptrdiff_t column = i >= j ? j : i;
    return row * (row + 1) / 2 + column;
}

std::ptrdiff_t SymMat::entryCount() const {
    if (n_ <= 0) return 0;
    const std::ptrdiff_t n = n_;
    return n * (n + 1) / 2;
}

void SymMat::zero() {
    const std::ptrdiff_t count = Usable_Count();
    for (std::ptrdiff_t k = 0; k < count; ++k) entries_[k] = 0.0;
}

void SymMat::unit() {
    if (Usable_Count() == 0) return;
    // k follows the storage order, row i giving i zeros and then its one. For n = 3 the ones land
    // on entries 0, 2 and 5.
    std::ptrdiff_t k = 0;
    for (int i = 0; i < n_; ++i) {
        for (int j = 0; j < i; ++j) entries_[k++] = 0.0;
        entries_[k++] = 1.0;
    }
}

void SymMat::storeVector(double* out) const {
    const std::ptrdiff_t count = Usable_Count();
    for (std::ptrdiff_t k = 0; k < count; ++k) out[k] = entries_[k];
}

void SymMat::setFromVector(const double* in) {
    const std::ptrdiff_t count = Usable_Count();
    for (std::ptrdiff_t k = 0; k < count; ++k) entries_[k] = in[k];
}

void SymMat::scale(double s) {
    const std::ptrdiff_t count = Usable_Count();
    for (std::ptrdiff_t k = 0; k < count; ++k) entries_[k] *= s;
}

void SymMat::mult(const double* x, double* y) const {
    if (Usable_Count() == 0) return;
    for (int i = 0; i < n_; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n_; ++j) sum += (*this)(i, j) * x[j];
        y[i] = sum;
    }
}
