// The receivers' signal-count to dB-Hz tables as the receivers' documentation
// defines them, written out as steps: the first signal count from which each
// dB-Hz value holds, up to count 255. Worked out from the documented formula
// and checked on its documented sample entries by strength_steps.py beside
// this file, independently of the decoder's tables.
#pragma once

#include <cstddef>

namespace strength_by_hand {

struct Step {
    int from_count, dbhz;
};

inline constexpr Step CA_STEPS[] = {
    {0, 0},    {1, 9},    {2, 15},   {3, 18},   {4, 21},   {5, 22},   {6, 24},   {7, 25},
    {8, 27},   {9, 28},   {10, 29},  {12, 30},  {13, 31},  {15, 32},  {16, 33},  {18, 34},
    {20, 35},  {23, 36},  {26, 37},  {29, 38},  {32, 39},  {36, 40},  {40, 41},  {45, 42},
    {51, 43},  {57, 44},  {64, 45},  {71, 46},  {80, 47},  {90, 48},  {100, 49}, {113, 50},
    {126, 51}, {142, 52}, {159, 53}, {178, 54}, {200, 55}, {224, 56}, {251, 57}};

inline constexpr Step P_STEPS[] = {
    {0, 0},    {2, 6},    {3, 9},    {4, 12},   {5, 14},   {6, 15},  {7, 17},   {8, 18},
    {9, 19},   {10, 20},  {11, 21},  {13, 22},  {14, 23},  {16, 24}, {18, 25},  {20, 26},
    {22, 27},  {25, 28},  {28, 29},  {31, 30},  {35, 31},  {39, 32}, {44, 33},  {49, 34},
    {55, 35},  {62, 36},  {70, 37},  {78, 38},  {87, 39},  {98, 40}, {110, 41}, {123, 42},
    {138, 43}, {155, 44}, {174, 45}, {195, 46}, {219, 47}, {246, 48}};

// dB-Hz of a signal count (0 to 255) of the C/A block, or of an L1/L2 P block.
template <size_t N>
int Lookup(const Step (&steps)[N], int count) {
    int dbhz = 0;
    for (const Step& s : steps)
        if (count >= s.from_count) dbhz = s.dbhz;
    return dbhz;
}
inline int Ca(int count) {
    return Lookup(CA_STEPS, count);
}
inline int P(int count) {
    return Lookup(P_STEPS, count);
}

}  // namespace strength_by_hand
