// The fields of each navigation record, in output order. One visitor per
// record type serves both output formats: a sink receives (name, value)
// pairs and writes them as JSON or as a text line.
#pragma once

#include "platform/kernel/records.h"

// Hands the members of a navigation record one after another to a sink, with the overload chosen
// at compile time by the record's type. The sequence of calls is the sequence of the output, so
// moving a line moves the field for both formats. The sink comes by non-const reference and can
// therefore keep state between calls, such as whether a separator is due. It must accept each
// value type used here, and for the ionosphere record it also needs an Array member.
template <typename Sink>
void Visit_Fields(Sink& s, const KeplerData& r) {
    s("prn", r.prn);
    s("week", r.week);
    s("toe", r.toe);
    s("omega0", r.omega0);
    s("i0", r.i0);
    s("omega", r.omega);
    s("a", r.a);
    s("e", r.e);
    s("m0", r.m0);
    s("omegadot", r.omegadot);
    s("idot", r.idot);
    s("deltan", r.deltan);
    s("crs", r.crs);
    s("crc", r.crc);
    s("cis", r.cis);
    s("cic", r.cic);
    s("cus", r.cus);
    s("cuc", r.cuc);
    s("toc", r.toc);
    s("af0", r.af0);
    s("af1", r.af1);
    s("af2", r.af2);
    s("tgd", r.tgd);
    s("accuracy", r.accuracy);
    s("health", r.health);
    s("iodc", r.iodc);
    s("iode", r.iode);
    s("tow", r.tow);
}

template <typename Sink>
void Visit_Fields(Sink& s, const GlonassEph& r) {
    // The casts give the sink a plain int whatever integer type the member has; a character-sized
    // member would otherwise risk being written as a character.
    s("slot", static_cast<int>(r.slot));
    s("k", static_cast<int>(r.k));
    s("x", r.x);
    s("y", r.y);
    s("z", r.z);
    s("vx", r.vx);
    s("vy", r.vy);
    s("vz", r.vz);
    s("ax", r.ax);
    s("ay", r.ay);
    s("az", r.az);
    s("term3", r.term3);
    s("clock2", r.clock2);
    s("clock1", r.clock1);
    s("tod", r.tod);
    s("byte3", static_cast<int>(r.byte3));
    s("byte1", static_cast<int>(r.byte1));
    s("tref", r.tref);
    s("trecv", r.trecv);
    s("leap", static_cast<int>(r.leap));
}

template <typename Sink>
void Visit_Fields(Sink& s, const almanac& r) {
    s("prn", static_cast<int>(r.prn));
    s("health", static_cast<int>(r.health));
    s("week", static_cast<int>(r.week));
    s("toa", r.toa);
    s("e", r.e);
    s("i0", r.i0);
    s("roota", r.roota);
    s("af0", r.af0);
    s("af1", r.af1);
    s("omega0", r.omega0);
    s("omega", r.omega);
    s("m0", r.m0);
    s("omegadot", r.omegadot);
    s("trecv", r.trecv);
}

template <typename Sink>
void Visit_Fields(Sink& s, const IONOT& r) {
    // Coefficients go out as two arrays of four under one name each, not as eight separate fields.
    s.Array("alpha", r.alpha, 4);
    s.Array("beta", r.beta, 4);
    s("time", r.time);
}

template <typename Sink>
void Visit_Fields(Sink& s, const UTCT& r) {
    // The output names are lower case throughout although the members are not.
    s("a0", r.A0);
    s("a1", r.A1);
    s("tot", r.tot);
    s("wnt", r.WNt);
    s("dtls", r.dtLS);
    s("wnlsf", r.WN_LSF);
    s("dn", r.DN);
    s("dtlsf", r.dtLSF);
    s("time", r.time);
}
