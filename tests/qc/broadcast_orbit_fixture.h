// A broadcast GPS ephemeris with every harmonic term non-zero and its
// satellite's positions computed outside the program.
//
// The values are those written below, after the navigation message example
// of the RINEX 2.11 format description (PRN 6, 1999-09-02, week 1025, toe
// 409904); the positions are computed from them as written, by
// tests/qc/reference/kepler_reference.py, a separate implementation of
// the IS-GPS-200 user algorithm (Table 20-IV), run once; RTKLIB's eph2pos
// (Debian librtklib1 2.4.3 b34, tests/qc/reference/rtklib_eph2pos.py) gives
// the same values to 0.1 mm.
#pragma once

#include "platform/kernel/records.h"

namespace qc_test {

inline KeplerData Rinex_Example_Ephemeris() {
    KeplerData k;
    k.prn = 6;
    k.week = 1025;
    k.toe = 409904.0;
    k.a = 5153.65489006 * 5153.65489006;
    k.e = 0.626740418375e-02;
    k.i0 = 1.11541663136;
    k.omega0 = 0.329237003460;
    k.omega = 2.06958726335;
    k.m0 = 0.162092304801;
    k.deltan = 0.116040547840e-08;
    k.omegadot = -0.638312302555e-08;
    k.idot = 0.307155651409e-09;
    k.cuc = 0.484101474285e-05;
    k.cus = 0.652112066746e-05;
    k.crc = 0.326593750000e+03;
    k.crs = 0.934062500000e+02;
    k.cic = -0.242143869400e-07;
    k.cis = -0.596046447754e-07;
    return k;
}

struct Reference_Position {
    double since_toe;  // s
    double x, y, z;    // ECEF, m
};

// Output of kepler_reference.py.
constexpr Reference_Position REFERENCE_POSITIONS[] = {
    {0.0, -4237540.5365, -18156232.3155, 18685002.2951},
    {3600.0, -3756775.0239, -24662480.4504, 8735169.4698},
    {-5400.0, -11189003.8854, -4466425.3198, 23519203.8242},
    {7200.0, -4548255.2151, -25859780.6572, -3604763.3184},
};

}  // namespace qc_test
