#!/usr/bin/env python3
"""Satellite positions from a GPS broadcast ephemeris, computed apart from the
program: the user algorithm of IS-GPS-200 (Table 20-IV), Kepler's equation
solved by Newton's method to 1e-15 rad, WGS 84 constants. Prints the rows of
tests/qc/broadcast_orbit_fixture.h; run once, its output is kept there.

    python3 tests/qc/reference/kepler_reference.py
"""
import math

MU = 3.986005e14          # WGS 84 value for GPS, m^3/s^2
OMEGA_E = 7.2921151467e-5  # rad/s
WEEK = 604800.0

# A broadcast ephemeris after the navigation message example of the RINEX 2.11
# format description (PRN 6, 1999-09-02 17:51:44, week 1025), every harmonic
# term non-zero; the values as written here are the input.
EPH = dict(
    week=1025, toe=409904.0,
    sqrt_a=5153.65489006, e=0.626740418375e-02, i0=1.11541663136,
    omega0=0.329237003460, omega=2.06958726335, m0=0.162092304801,
    delta_n=0.116040547840e-08, omega_dot=-0.638312302555e-08, idot=0.307155651409e-09,
    cuc=0.484101474285e-05, cus=0.652112066746e-05,
    crc=0.326593750000e+03, crs=0.934062500000e+02,
    cic=-0.242143869400e-07, cis=-0.596046447754e-07,
)


def position(eph, t):
    """ECEF position (m) at GPS time t, seconds since the GPS origin."""
    a = eph["sqrt_a"] ** 2
    tk = t - (eph["week"] * WEEK + eph["toe"])
    n = math.sqrt(MU / a ** 3) + eph["delta_n"]
    mk = eph["m0"] + n * tk
    ek = mk
    while True:
        step = (ek - eph["e"] * math.sin(ek) - mk) / (1.0 - eph["e"] * math.cos(ek))
        ek -= step
        if abs(step) < 1e-15:
            break
    vk = 2.0 * math.atan(math.sqrt((1 + eph["e"]) / (1 - eph["e"])) * math.tan(ek / 2.0))
    phik = vk + eph["omega"]
    duk = eph["cus"] * math.sin(2 * phik) + eph["cuc"] * math.cos(2 * phik)
    drk = eph["crs"] * math.sin(2 * phik) + eph["crc"] * math.cos(2 * phik)
    dik = eph["cis"] * math.sin(2 * phik) + eph["cic"] * math.cos(2 * phik)
    uk = phik + duk
    rk = a * (1 - eph["e"] * math.cos(ek)) + drk
    ik = eph["i0"] + dik + eph["idot"] * tk
    xk1 = rk * math.cos(uk)
    yk1 = rk * math.sin(uk)
    omegak = eph["omega0"] + (eph["omega_dot"] - OMEGA_E) * tk - OMEGA_E * eph["toe"]
    return (xk1 * math.cos(omegak) - yk1 * math.cos(ik) * math.sin(omegak),
            xk1 * math.sin(omegak) + yk1 * math.cos(ik) * math.cos(omegak),
            yk1 * math.sin(ik))


if __name__ == "__main__":
    for dt in (0.0, 3600.0, -5400.0, 7200.0):
        t = EPH["week"] * WEEK + EPH["toe"] + dt
        x, y, z = position(EPH, t)
        print("    {%.1f, %.4f, %.4f, %.4f}," % (dt, x, y, z))
