// Running mean and scatter of a series (Welford's method), and root mean
// square accumulation.
#pragma once

#include <cmath>
#include <cstddef>

namespace qc {

class Running_Stats {
  public:
    void Add(double x) {
        ++n_;
        double d = x - mean_;
        mean_ += d / static_cast<double>(n_);
        m2_ += d * (x - mean_);
    }
    void Clear() { *this = Running_Stats(); }
    std::size_t Count() const { return n_; }
    double Mean() const { return mean_; }
    // Sample standard deviation; 0 below two values.
    double Sigma() const { return n_ > 1 ? std::sqrt(m2_ / static_cast<double>(n_ - 1)) : 0.0; }

  private:
    std::size_t n_ = 0;
    double mean_ = 0.0, m2_ = 0.0;
};

class Rms {
  public:
    void Add(double x) {
        ++n_;
        sum_squares_ += x * x;
    }
    std::size_t Count() const { return n_; }
    double Value() const { return n_ ? std::sqrt(sum_squares_ / static_cast<double>(n_)) : 0.0; }

  private:
    std::size_t n_ = 0;
    double sum_squares_ = 0.0;
};

}  // namespace qc
