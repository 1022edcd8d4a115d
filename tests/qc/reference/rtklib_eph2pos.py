#!/usr/bin/env python3
"""The same positions as kepler_reference.py from RTKLIB's eph2pos (Debian
librtklib1 2.4.3 b34, called through ctypes with its eph_t layout), printed
with their difference from the script's: 0.0000 m at every row when made.

    apt-get install librtklib1 && python3 tests/qc/reference/rtklib_eph2pos.py
"""
import ctypes, os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kepler_reference import EPH, position
lib = ctypes.CDLL('libRTKLib.so.1', mode=os.RTLD_LAZY)
class gtime_t(ctypes.Structure):
    _fields_ = [('time', ctypes.c_long), ('sec', ctypes.c_double)]
class eph_t(ctypes.Structure):
    _fields_ = [('sat', ctypes.c_int), ('iode', ctypes.c_int), ('iodc', ctypes.c_int), ('sva', ctypes.c_int),
                ('svh', ctypes.c_int), ('week', ctypes.c_int), ('code', ctypes.c_int), ('flag', ctypes.c_int),
                ('toe', gtime_t), ('toc', gtime_t), ('ttr', gtime_t)] + \
               [(n, ctypes.c_double) for n in 'A e i0 OMG0 omg M0 deln OMGd idot crc crs cuc cus cic cis toes fit f0 f1 f2'.split()] + \
               [('tgd', ctypes.c_double * 4), ('Adot', ctypes.c_double), ('ndot', ctypes.c_double)]
lib.gpst2time.restype = gtime_t
lib.gpst2time.argtypes = [ctypes.c_int, ctypes.c_double]
lib.eph2pos.argtypes = [gtime_t, ctypes.POINTER(eph_t), ctypes.POINTER(ctypes.c_double*3), ctypes.POINTER(ctypes.c_double), ctypes.POINTER(ctypes.c_double)]
e = eph_t()
e.sat = 6; e.week = EPH['week']; e.toe = lib.gpst2time(EPH['week'], EPH['toe']); e.toc = e.toe; e.toes = EPH['toe']
e.A = EPH['sqrt_a']**2; e.e = EPH['e']; e.i0 = EPH['i0']; e.OMG0 = EPH['omega0']; e.omg = EPH['omega']; e.M0 = EPH['m0']
e.deln = EPH['delta_n']; e.OMGd = EPH['omega_dot']; e.idot = EPH['idot']
e.crc = EPH['crc']; e.crs = EPH['crs']; e.cuc = EPH['cuc']; e.cus = EPH['cus']; e.cic = EPH['cic']; e.cis = EPH['cis']
for dt in (0.0, 3600.0, -5400.0, 7200.0):
    rs = (ctypes.c_double*3)(); dts = ctypes.c_double(); var = ctypes.c_double()
    lib.eph2pos(lib.gpst2time(EPH['week'], EPH['toe'] + dt), ctypes.byref(e), ctypes.byref(rs), ctypes.byref(dts), ctypes.byref(var))
    p = position(EPH, EPH['week']*604800.0 + EPH['toe'] + dt)
    print(dt, ["%.4f" % v for v in rs], ["%.4f" % (rs[i]-p[i]) for i in range(3)])
