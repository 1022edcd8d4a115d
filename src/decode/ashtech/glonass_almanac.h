// Conversion of a GLONASS almanac (SAG) into the Keplerian almanac record
// that GPS almanacs use, so that a host treats both alike.
#pragma once

#include "decode/ashtech/ashtech.h"
#include "platform/kernel/records.h"

// True when the message describes an orbit that can be converted (its
// draconic period is positive and its eccentricity below 1).
bool Glonass_Almanac_Convertible(const GLOALM_STRCT& m);

// The Keplerian almanac of m received at GPS second reception: prn slot + 37,
// week and toa 0 of the almanac's week, angles in radians, af0 the clock
// term as sent, af1 0.
//
// The almanac day number is taken as the day of the year of reception
// (1 = 1 January; later numbers count on into the next year). Its start,
// 00:00 GPS time, fixes the almanac week and the second of week S of the day
// start; the node passage tλ (seconds of the GLONASS day, which begins three
// hours before that midnight) is S + tλ − 10800 seconds into the week. The
// day is built at 0.5 s past midnight and S is its whole second, so that no
// rounding can move it into the day before.
almanac Glonass_To_Kepler(const GLOALM_STRCT& m, double reception);
